/*
 * Keeps text keys and optional texts at contiguous positions in fixed blocks, beside a table of
 * slots that maps a key's hash to a position. Lookups go through Locate, which hashes and probes;
 * additions go through Emplace, which enlarges the slot table when needed, probes, then builds the
 * entry. Slots and entries must change together: each entry has one slot, holding its position
 * plus one. Erasing repairs the probe chains first and then fills the gap from the end.
 */
#include "game/SerializedDictionary.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <tuple>

#include "game/ShortText.h"

namespace {

// At most a quarter of the slots in use: most lookups then find their key in the first slot they try, and
// the branch that decides it is predicted well.
constexpr std::size_t kSlotsPerEntry = 4;

// The smallest power of two, from 16 up, that is at most a quarter full: 4 entries fit 16 slots, 5
// need 20 and so get 32. Probing masks hashes with the size minus one, which requires a power of
// two.
std::size_t SlotsFor(std::size_t entries) {
  std::size_t slots = 16;
  while (slots < kSlotsPerEntry * entries) slots *= 2;
  return slots;
}

}  // namespace

// When a key repeats in the list, insert keeps its first value.
SerializedDictionary::SerializedDictionary(std::initializer_list<value_type> entries) {
  reserve(entries.size());
  for (const value_type& entry : entries) insert(entry);
}

SerializedDictionary::SerializedDictionary(const SerializedDictionary& other) : _slots(other._slots) {
  // Same positions, so the copied index stays right.
  try {
    for (std::size_t k = 0; k < other._size; ++k) {
      if ((k & (kBlockSize - 1)) == 0) _blocks.emplace_back(new Block);
      std::construct_at(EntryStorage(k), other.Entry(k));
      ++_size;
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the entries built so
    // far are destroyed here; _size counts only completed ones.
    clear();
    throw;
  }
}

SerializedDictionary::SerializedDictionary(SerializedDictionary&& other) noexcept { swap(other); }

SerializedDictionary& SerializedDictionary::operator=(const SerializedDictionary& other) {
  if (this != &other) {
    // The copy is made before anything here changes, so a throwing copy leaves the old contents in
    // place.
    SerializedDictionary copy(other);
    swap(copy);
  }
  return *this;
}

SerializedDictionary& SerializedDictionary::operator=(SerializedDictionary&& other) noexcept {
  // Without this test a self-move would clear its own entries.
  if (this != &other) {
    swap(other);
    other.clear();
  }
  return *this;
}

SerializedDictionary::~SerializedDictionary() { clear(); }

// Only the list of block pointers gets room; Emplace still allocates the blocks as entries arrive.
// For 420 entries the index gets at least 2048 slots and the list room for 7 pointers. A smaller
// count shrinks nothing.
void SerializedDictionary::reserve(size_type count) {
  if (SlotsFor(count) > _slots.size()) Rehash(count);
  _blocks.reserve((count + kBlockSize - 1) >> kBlockShift);
}

void SerializedDictionary::clear() noexcept {
  // Blocks are raw bytes and destroy no entries themselves, so this must precede freeing them.
  for (std::size_t k = 0; k < _size; ++k) std::destroy_at(&Entry(k));
  _size = 0;
  _blocks.clear();
  _slots.clear();
}

void SerializedDictionary::swap(SerializedDictionary& other) noexcept {
  _blocks.swap(other._blocks);
  std::swap(_size, other._size);
  _slots.swap(other._slots);
}

std::uint32_t SerializedDictionary::Hash(std::string_view key) noexcept {
  // Keys are short ("r.[37]l") and differ mostly in their last bytes: eight bytes at a time (the tail read
  // as two overlapping words), then a full avalanche (the 64-bit finaliser of MurmurHash3), so that every
  // byte reaches the low bits that pick the slot.
  const char* p = key.data();
  std::size_t n = key.size();
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (; n > 8; n -= 8, p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  std::uint64_t tail = 0;
  // The loop leaves 1 to 8 bytes of a non-empty key. For the 7 bytes of "r.[37]l" the two words
  // are "r.[3" and "37]l", sharing one byte.
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    tail = (static_cast<std::uint64_t>(last) << 32) | first;
  } else if (n > 0) {
    // First, middle and last byte cover keys of one to three bytes, with repeats in the shorter
    // ones; the length mixed into h at the start tells "a" from "aa".
    tail = (static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
           (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) | static_cast<unsigned char>(p[n - 1]);
  }
  h ^= tail;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

// The walk ends because the load limit always leaves free slots. Comparing the stored hash first
// avoids reading the entry's key for most mismatches.
std::size_t SerializedDictionary::Probe(std::string_view key, std::uint32_t hash) const noexcept {
  const std::size_t mask = _slots.size() - 1;
  const Slot* slots = _slots.data();
  for (std::size_t k = hash & mask;; k = (k + 1) & mask) {
    const Slot slot = slots[k];
    if (slot.Position == 0) return k;
    if (slot.Hash == hash && SameShortText(Entry(slot.Position - 1).first, key)) return k;
  }
}

std::uint32_t SerializedDictionary::Locate(std::string_view key) const noexcept {
  // An empty dictionary may have no slots at all, and the mask in Probe would then wrap around.
  if (_size == 0) return kNone;
  const Slot& slot = _slots[Probe(key, Hash(key))];
  return slot.Position == 0 ? kNone : slot.Position - 1;
}

const SerializedDictionary::mapped_type* SerializedDictionary::Lookup(std::string_view key) const {
  std::uint32_t position = Locate(key);
  return position == kNone ? nullptr : &Entry(position).second;
}

// Entries stay where they are, so references to them hold; slots are redistributed by their stored
// hashes without reading a key. The new table is complete before the swap, so a failed allocation
// changes nothing. The count passed must not be below _size.
void SerializedDictionary::Rehash(size_type entries) {
  std::vector<Slot> slots(SlotsFor(entries), Slot{0, 0});
  const std::size_t mask = slots.size() - 1;
  for (const Slot& slot : _slots) {
    if (slot.Position == 0) continue;
    std::size_t k = slot.Hash & mask;
    while (slots[k].Position != 0) k = (k + 1) & mask;
    slots[k] = slot;
  }
  _slots.swap(slots);
}

SerializedDictionary::iterator SerializedDictionary::find(std::string_view key) {
  std::uint32_t position = Locate(key);
  return position == kNone ? end() : iterator(this, position);
}

SerializedDictionary::const_iterator SerializedDictionary::find(std::string_view key) const {
  std::uint32_t position = Locate(key);
  return position == kNone ? end() : const_iterator(this, position);
}

SerializedDictionary::mapped_type& SerializedDictionary::at(std::string_view key) {
  std::uint32_t position = Locate(key);
  if (position == kNone) throw std::out_of_range("SerializedDictionary::at: no entry " + std::string(key));
  return Entry(position).second;
}

const SerializedDictionary::mapped_type& SerializedDictionary::at(std::string_view key) const {
  std::uint32_t position = Locate(key);
  if (position == kNone) throw std::out_of_range("SerializedDictionary::at: no entry " + std::string(key));
  return Entry(position).second;
}

std::pair<SerializedDictionary::iterator, bool> SerializedDictionary::Emplace(std::string_view key) {
  // Keeps position + 1 within a slot's 32 bits and kNone free as the "not found" mark.
  if (_size >= kNone - 1) throw std::length_error("SerializedDictionary: too many entries");
  // Must come before Probe, whose result is a slot number in the current table. The first entry
  // turns an empty index into 16 slots; the fifth (20 > 16) makes it 32.
  if (kSlotsPerEntry * (_size + 1) > _slots.size()) Rehash(_size + 1);
  const std::uint32_t hash = Hash(key);
  const std::size_t k = Probe(key, hash);
  if (_slots[k].Position != 0) return {iterator(this, _slots[k].Position - 1), false};
  // A block is added only at a multiple of 64, and not when erasing has left an empty one at the
  // end to reuse.
  if ((_size & (kBlockSize - 1)) == 0 && (_size >> kBlockShift) == _blocks.size()) _blocks.emplace_back(new Block);
  std::construct_at(EntryStorage(_size), std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
  // Counted and indexed only once built, so a throwing construction leaves no slot pointing at a
  // missing entry.
  ++_size;
  _slots[k] = Slot{static_cast<std::uint32_t>(_size), hash};
  return {iterator(this, _size - 1), true};
}

std::pair<SerializedDictionary::iterator, bool> SerializedDictionary::insert(const value_type& entry) {
  auto [position, inserted] = Emplace(entry.first);
  if (inserted) position->second = entry.second;
  return {position, inserted};
}

// The const key is copied; the value is moved only on insertion, so a refused entry keeps its
// value.
std::pair<SerializedDictionary::iterator, bool> SerializedDictionary::insert(value_type&& entry) {
  auto [position, inserted] = Emplace(entry.first);
  if (inserted) position->second = std::move(entry.second);
  return {position, inserted};
}

SerializedDictionary::size_type SerializedDictionary::erase(std::string_view key) {
  std::uint32_t position = Locate(key);
  if (position == kNone) return 0;
  EraseAt(position);
  return 1;
}

// The result has the same index, which now holds the former last entry, or is end() if that was
// the one erased. A loop that erases must not advance past it.
SerializedDictionary::iterator SerializedDictionary::erase(const_iterator position) {
  const auto index = static_cast<std::uint32_t>(position.Index());
  EraseAt(index);
  return iterator(this, index);
}

void SerializedDictionary::EraseAt(std::uint32_t position) {
  // Free the entry's slot and close the probe chains across it (backward-shift deletion): an entry
  // further on may move back into the hole when the hole lies between its home slot and its slot.
  const std::size_t mask = _slots.size() - 1;
  const std::string& erasedKey = Entry(position).first;
  std::size_t hole = Probe(erasedKey, Hash(erasedKey));
  for (std::size_t k = (hole + 1) & mask; _slots[k].Position != 0; k = (k + 1) & mask) {
    const std::size_t home = _slots[k].Hash & mask;
    // Compares distances, masked so that they also work across the table's end. With the hole at 3
    // and k at 4, an entry with home 3 moves back (1 >= 1), while one with home 4 stays (0 < 1),
    // since a search for it never passes slot 3.
    if (((k - home) & mask) >= ((k - hole) & mask)) {
      _slots[hole] = _slots[k];
      hole = k;
    }
  }
  _slots[hole] = Slot{0, 0};

  // Move the last entry into the gap, so that the entries stay contiguous.
  const auto last = static_cast<std::uint32_t>(_size - 1);
  if (position != last) {
    const std::string& lastKey = Entry(last).first;
    // Looked up by key after the chains are repaired, because the shift may have moved this slot
    // too.
    Slot& moved = _slots[Probe(lastKey, Hash(lastKey))];
    // The key is const: copy it first, so that nothing that can throw runs once the gap is destroyed.
    std::string key = lastKey;
    mapped_type value = std::move(Entry(last).second);
    std::destroy_at(&Entry(position));
    std::construct_at(EntryStorage(position), std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                      std::forward_as_tuple(std::move(value)));
    moved.Position = position + 1;
  }
  std::destroy_at(&Entry(last));
  --_size;
}

bool operator==(const SerializedDictionary& a, const SerializedDictionary& b) {
  if (a.size() != b.size()) return false;
  // Keys are unique and the sizes equal, so checking one direction is enough. A missing value
  // differs from an empty text.
  for (const auto& [key, value] : a) {
    const SerializedDictionary::mapped_type* other = b.Lookup(key);
    if (!other || *other != value) return false;
  }
  return true;
}
