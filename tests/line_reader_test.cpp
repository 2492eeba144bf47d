// The line rule on byte strings, delivered in chunks of every size.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <rezirevi/line_reader.h>

using namespace rezirevi;

namespace {

struct Chunks {
  std::string bytes;
  std::size_t chunk;  // bytes per read
  std::size_t offset = 0;
  int reads = 0;
  int failure = 0;  // after the bytes: a failed read with this code, not end of input
};

long ReadChunk(void* context, unsigned char* buffer, std::size_t capacity) {
  auto& c = *static_cast<Chunks*>(context);
  ++c.reads;
  if (c.offset == c.bytes.size() && c.failure != 0) return -c.failure;
  std::size_t n = std::min({c.chunk, capacity, c.bytes.size() - c.offset});
  for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<unsigned char>(c.bytes[c.offset + i]);
  c.offset += n;
  return static_cast<long>(n);
}

// A reader over chunks of a byte string.
struct ChunkedInput {
  Chunks source;
  LineReader reader{ReadChunk, &source};
  explicit ChunkedInput(Chunks c) : source(std::move(c)) {}
};

// The bytes consumed by each of `calls` successive reads of a line.
std::vector<std::uint64_t> ConsumedPerLine(const std::string& bytes, std::size_t chunk, int calls) {
  auto input = std::make_unique<ChunkedInput>(Chunks{bytes, chunk});
  std::vector<std::uint64_t> consumed;
  std::uint64_t before = 0;
  for (int i = 0; i < calls; ++i) {
    EXPECT_EQ(ReadLineFrom(input->reader), 0);
    consumed.push_back(input->reader.consumed - before);
    before = input->reader.consumed;
  }
  return consumed;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::uint64_t> consumed;  // per call, for as many calls
};

TEST(LineReader, LineEndsInEveryChunking) {
  const std::string z(1, '\x1A');
  const LineCase cases[] = {
      {"CR LF ends a line", "abc\r\n", {5, 0}},
      {"a lone LF is a line", "\n", {1, 0}},
      {"CR then a byte goes on", "a\rb\n", {4, 0}},
      {"CR at the end of input", "ab\r", {3, 0}},
      {"CR CR LF", "\r\r\n", {3, 0}},
      {"two lines", "x\r\ny\n", {3, 2, 0}},
      {"empty from the start", "", {0, 0, 0}},
      {"used up, then at once", "a\n", {2, 0, 0, 0}},
      {"last line without line end", "a\nbc", {2, 2, 0}},
      {"byte 26 mid-line ends it and all input", "ab" + z + "cd\n", {2, 0, 0}},
      {"byte 26 after CR stays unconsumed", "a\r" + z + "\n", {2, 0}},
      {"byte 26 at the start", z + "\n", {0, 0}},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {1, 2, 3, 4096}) {
      EXPECT_EQ(ConsumedPerLine(c.bytes, chunk, static_cast<int>(c.consumed.size())), c.consumed)
          << c.name << ", chunks of " << chunk;
    }
  }
}

// Once end of input is met, no further read is asked of the source.
TEST(LineReader, EndOfInputIsForGood) {
  for (const std::string& bytes : {std::string("a\n"), std::string("a\x1A"
                                                                   "b\n")}) {
    auto input = std::make_unique<ChunkedInput>(Chunks{bytes, 1});
    for (int i = 0; i < 3; ++i) ReadLineFrom(input->reader);
    const int reads = input->source.reads;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadLineFrom(input->reader), 0);
    EXPECT_EQ(input->source.reads, reads);
  }
}

// A line far longer than the buffer is consumed whole, in constant memory.
TEST(LineReader, ALineLongerThanTheBuffer) {
  const std::string bytes = std::string(10 * LineReaderBufferSize + 7, 'x') + "\r\nnext\n";
  EXPECT_EQ(ConsumedPerLine(bytes, 4096, 3),
            (std::vector<std::uint64_t>{10 * LineReaderBufferSize + 9, 5, 0}));
}

TEST(LineReader, AFailedReadGivesItsCode) {
  auto input = std::make_unique<ChunkedInput>(Chunks{"ab", 1, 0, 0, 21});
  EXPECT_EQ(ReadLineFrom(input->reader), 21);
  EXPECT_EQ(input->reader.consumed, 2u);
}

}  // namespace
