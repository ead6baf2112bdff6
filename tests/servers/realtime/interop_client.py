#!/usr/bin/env python3
"""A room-protocol client that is not ours: joins a room of mavo-realtime, reads and writes
properties and exchanges remote calls with the C++ host. Usage: interop_client.py PORT ROOM"""
import asyncio
import json
import secrets
import sys

import websockets


async def expect(ws, predicate, what):
    while True:
        message = json.loads(await asyncio.wait_for(ws.recv(), timeout=15))
        if predicate(message):
            return message
        if message.get("op") == "closing":
            raise SystemExit("closed while waiting for " + what + ": " + json.dumps(message))


async def main(port, room):
    async with websockets.connect("ws://127.0.0.1:%d/" % port) as ws:
        await ws.send(json.dumps({"op": "hello", "seq": 1, "version": "1", "user": "PL_py",
                                  "credential": secrets.token_hex(32)}))
        await expect(ws, lambda m: m["op"] == "welcome" and m["re"] == 1, "welcome")

        await ws.send(json.dumps({"op": "join", "seq": 2, "room": room, "player": {"i": "PL_py"}}))
        joined = await expect(ws, lambda m: m["op"] in ("joined", "joinFailed"), "joined")
        assert joined["op"] == "joined", joined
        snapshot = joined["room"]
        assert snapshot["props"].get("s") == "1", snapshot
        host = next(m for m in snapshot["members"] if m["actor"] == snapshot["master"])
        assert host["user"] == "PL_host" and host["props"].get("i") == "PL_host", snapshot
        me = snapshot["you"]

        await ws.send(json.dumps({"op": "rpc", "seq": 3, "channel": "room", "method": "MakeMove",
                                  "target": "master", "args": ['{"c":5}', True]}))
        await ws.send(json.dumps({"op": "setPlayerProps", "seq": 4, "props": {"pl": "False"}}))

        await expect(ws, lambda m: m["op"] == "roomProps" and m["props"].get("turn") == "py"
                     and m["actor"] == host["actor"], "the host's write")
        call = await expect(ws, lambda m: m["op"] == "rpc" and m["method"] == "YourGameDataIsCorrect",
                            "the host's call")
        assert call["actor"] == host["actor"] and call["args"] == ["PL_py"], call

        # Not the master: the write is refused and corrected from the server's values.
        await ws.send(json.dumps({"op": "setRoomProps", "seq": 5, "props": {"turn": "forged"}}))
        correction = await expect(ws, lambda m: m["op"] == "roomProps" and m.get("corrective"), "correction")
        assert correction["props"] == {"turn": "py"} and correction["actor"] == me, correction

        await ws.send(json.dumps({"op": "rpc", "seq": 6, "channel": "room", "method": "Done",
                                  "target": "all", "args": []}))
        await expect(ws, lambda m: m["op"] == "rpc" and m["method"] == "Done", "own call back")
    print("interop ok")


if __name__ == "__main__":
    asyncio.run(main(int(sys.argv[1]), sys.argv[2]))
