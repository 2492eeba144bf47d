// The line reader on arbitrary bytes in arbitrary chunks, against a model
// of the line rule that takes one byte at a time from a whole string.
//
// Input: a count n (1 to 16) of chunk sizes, n sizes of 1 to 256 bytes used
// in turn for the reads, then the bytes of standard input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <rezirevi/line_reader.h>

namespace {

// Obviously right: a line ends at LF; at CR followed by LF, by the end, or by
// another byte (only CR consumed then, and the line goes on); at the end.
// The end is the end of the bytes or a byte 26, never consumed.
struct Model {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t at = 0;

  bool AtEnd() const { return at == size || bytes[at] == 26; }

  void ReadLine() {
    while (!AtEnd()) {
      const std::uint8_t c = bytes[at++];
      if (c == 10) return;
      if (c == 13) {
        if (AtEnd()) return;
        if (bytes[at] == 10) {
          ++at;
          return;
        }
      }
    }
  }
};

struct Chunked {
  const std::uint8_t* bytes;
  std::size_t size;
  std::vector<std::size_t> chunks;
  std::size_t at = 0, next_chunk = 0;
};

long Read(void* context, unsigned char* buffer, std::size_t capacity) {
  auto& c = *static_cast<Chunked*>(context);
  std::size_t n = c.chunks[c.next_chunk++ % c.chunks.size()];
  if (n > capacity) n = capacity;
  if (n > c.size - c.at) n = c.size - c.at;
  for (std::size_t i = 0; i < n; ++i) buffer[i] = c.bytes[c.at + i];
  c.at += n;
  return static_cast<long>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t count = data[0] % 16 + 1;
  if (size < 1 + count) return 0;
  Chunked source{data + 1 + count, size - 1 - count, {}};
  for (std::size_t i = 0; i < count; ++i) source.chunks.push_back(data[1 + i] + std::size_t{1});

  auto reader = std::make_unique<rezirevi::LineReader>();
  reader->source = Read;
  reader->context = &source;
  Model model{source.bytes, source.size};

  std::size_t first_26 = source.size;
  for (std::size_t i = 0; i < source.size; ++i)
    if (source.bytes[i] == 26) {
      first_26 = i;
      break;
    }

  // As many lines as the model has, and two more at the end.
  int after_end = 0;
  while (after_end < 2) {
    if (model.AtEnd()) ++after_end;
    model.ReadLine();
    if (rezirevi::ReadLineFrom(*reader) != 0) std::abort();  // no read fails here
    if (reader->consumed != model.at) std::abort();          // the same bytes, line by line
    if (reader->consumed > first_26) std::abort();           // byte 26 is never consumed
  }
  return 0;
}
