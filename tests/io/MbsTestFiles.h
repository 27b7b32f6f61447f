#pragma once
// Fixtures for the game-data format tests: files built with the record
// writer, readers over them, and byte patching for broken files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/mbs/MbsReader.h"
#include "mbs/MbsWriter.h"

namespace mbstest {

using Bytes = std::vector<std::uint8_t>;

// A reader over `bytes` with the game-data registry (readData done).
std::unique_ptr<velmora::MbsReader> readerOf(const Bytes& bytes, bool initStringList = true, const std::string& name = "test.mbs");

int getInt(const Bytes& b, int at);
void putInt(Bytes& b, int at, std::int32_t v);

// A small scene file touching every kind of value: records in lists,
// dynamic lists of layers and joints, embedded points, behaviour values with
// nested maps and lists.
Bytes sampleScene();
// A game-model file, a resource file (a dynamic list of resource records)
// and a behaviour file (a list of behaviour definitions).
Bytes sampleGame();
Bytes sampleResources();
Bytes sampleBehaviors();

// A scene of `actors` placed actors, each with one behaviour of three
// attribute values, plus regions and terrain; for the benchmark.
Bytes largeScene(int actors);

}  // namespace mbstest
