#pragma once
// The short-key dictionary form: text keys to optional texts. An entry without a value is not the same as
// an entry holding the empty text: room properties carry it as a deletion.
//
// A flat table with the interface of an unordered map (the part of it the game uses). A game state writes
// and reads some 420 keys, and a node-based map spent more on one allocation per entry than on all the
// rest of the work. Here the entries lie in blocks of 64, found through an open-addressing index of their
// positions, and keys are looked up as string_view, so that no key text is built to search.
//
// As with an unordered map, an insertion leaves references to the other entries valid. An erase moves the
// last entry into the gap, so it also invalidates references to that one. The iteration order is
// unspecified (the order of insertion until an erase).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class SerializedDictionary {
public:
  using key_type = std::string;
  using mapped_type = std::optional<std::string>;
  using value_type = std::pair<const std::string, std::optional<std::string>>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  template <bool Const> class Iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = SerializedDictionary::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;
    using Owner = std::conditional_t<Const, const SerializedDictionary, SerializedDictionary>;

    Iterator() = default;
    Iterator(Owner* owner, std::size_t index) : _owner(owner), _index(index) {}
    operator Iterator<true>() const
      requires(!Const)
    {
      return {_owner, _index};
    }

    reference operator*() const { return _owner->Entry(_index); }
    pointer operator->() const { return &_owner->Entry(_index); }
    reference operator[](difference_type n) const { return _owner->Entry(_index + static_cast<std::size_t>(n)); }
    Iterator& operator++() { ++_index; return *this; }
    Iterator operator++(int) { Iterator before = *this; ++_index; return before; }
    Iterator& operator--() { --_index; return *this; }
    Iterator operator--(int) { Iterator before = *this; --_index; return before; }
    Iterator& operator+=(difference_type n) { _index += static_cast<std::size_t>(n); return *this; }
    Iterator& operator-=(difference_type n) { _index -= static_cast<std::size_t>(n); return *this; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
      return static_cast<difference_type>(a._index) - static_cast<difference_type>(b._index);
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a._index == b._index; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a._index <=> b._index; }

    std::size_t Index() const { return _index; }

  private:
    Owner* _owner = nullptr;
    std::size_t _index = 0;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  SerializedDictionary() = default;
  SerializedDictionary(std::initializer_list<value_type> entries);
  template <typename InputIt> SerializedDictionary(InputIt first, InputIt last) {
    for (; first != last; ++first) insert(*first);
  }
  SerializedDictionary(const SerializedDictionary& other);
  SerializedDictionary(SerializedDictionary&& other) noexcept;
  SerializedDictionary& operator=(const SerializedDictionary& other);
  SerializedDictionary& operator=(SerializedDictionary&& other) noexcept;
  ~SerializedDictionary();

  iterator begin() noexcept { return {this, 0}; }
  iterator end() noexcept { return {this, _size}; }
  const_iterator begin() const noexcept { return {this, 0}; }
  const_iterator end() const noexcept { return {this, _size}; }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }

  bool empty() const noexcept { return _size == 0; }
  size_type size() const noexcept { return _size; }
  void reserve(size_type count);
  void clear() noexcept;
  void swap(SerializedDictionary& other) noexcept;

  iterator find(std::string_view key);
  const_iterator find(std::string_view key) const;
  size_type count(std::string_view key) const { return Lookup(key) ? 1 : 0; }
  bool contains(std::string_view key) const { return Lookup(key) != nullptr; }
  mapped_type& at(std::string_view key);
  const mapped_type& at(std::string_view key) const;
  // The value under key; null when there is no entry.
  const mapped_type* Lookup(std::string_view key) const;

  // The value under key, inserted without value when missing.
  mapped_type& operator[](std::string_view key) { return Emplace(key).first->second; }
  // Inserts when the key is missing; the bool says whether it did.
  std::pair<iterator, bool> insert(const value_type& entry);
  std::pair<iterator, bool> insert(value_type&& entry);
  template <typename Pair>
    requires(!std::is_same_v<std::remove_cvref_t<Pair>, value_type>)
  std::pair<iterator, bool> insert(Pair&& entry) {
    auto [position, inserted] = Emplace(entry.first);
    if (inserted) position->second = std::forward<Pair>(entry).second;
    return {position, inserted};
  }
  template <typename Value> std::pair<iterator, bool> insert_or_assign(std::string_view key, Value&& value) {
    auto [position, inserted] = Emplace(key);
    position->second = std::forward<Value>(value);
    return {position, inserted};
  }
  template <typename Value> std::pair<iterator, bool> try_emplace(std::string_view key, Value&& value) {
    auto [position, inserted] = Emplace(key);
    if (inserted) position->second = std::forward<Value>(value);
    return {position, inserted};
  }
  size_type erase(std::string_view key);
  iterator erase(const_iterator position);

  // The entry under key, inserted without value when missing; the bool says whether it was inserted.
  std::pair<iterator, bool> Emplace(std::string_view key);

  // Equal when both hold the same keys with the same values, in any order.
  friend bool operator==(const SerializedDictionary& a, const SerializedDictionary& b);

private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::size_t kBlockShift = 6;  // 64 entries a block
  static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockShift;

  struct Block {
    alignas(value_type) unsigned char Bytes[kBlockSize * sizeof(value_type)];
  };
  struct Slot {
    std::uint32_t Position;  // of the entry, + 1; 0 for a free slot
    std::uint32_t Hash;
  };

  value_type& Entry(std::size_t index) const noexcept {
    return *std::launder(reinterpret_cast<value_type*>(_blocks[index >> kBlockShift]->Bytes) + (index & (kBlockSize - 1)));
  }
  value_type* EntryStorage(std::size_t index) const noexcept {
    return reinterpret_cast<value_type*>(_blocks[index >> kBlockShift]->Bytes) + (index & (kBlockSize - 1));
  }
  // Both run for every key of every read and write: always inlined into their few callers.
  [[gnu::always_inline]] static inline std::uint32_t Hash(std::string_view key) noexcept;
  // The slot holding key, or the free slot where it would go; the index must not be empty.
  [[gnu::always_inline]] inline std::size_t Probe(std::string_view key, std::uint32_t hash) const noexcept;
  std::uint32_t Locate(std::string_view key) const noexcept;  // entry position or kNone
  void Rehash(size_type entries);  // an index sized for entries
  void EraseAt(std::uint32_t position);

  std::vector<std::unique_ptr<Block>> _blocks;
  std::size_t _size = 0;
  std::vector<Slot> _slots;  // linear probing; a power of two long, or empty
};

inline void swap(SerializedDictionary& a, SerializedDictionary& b) noexcept { a.swap(b); }
