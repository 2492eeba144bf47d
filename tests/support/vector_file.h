// Reference vectors as text, one record a line: a name, hexadecimal fields,
// and for the text forms the expected text with its blanks written as '_'.
// Text, so that the byte order of the machine that wrote them never matters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

struct VectorRecord {
  std::string name;
  std::vector<std::uint64_t> fields;
  std::string text;  // blanks restored
};

inline void WriteRecord(std::FILE* file, const char* name,
                        std::initializer_list<std::uint64_t> fields, const std::string& text = "") {
  // A failed write shows in the file's error indicator, checked at its close.
  (void)std::fprintf(file, "%s", name);
  for (std::uint64_t f : fields)
    (void)std::fprintf(file, " %llx", static_cast<unsigned long long>(f));
  if (!text.empty()) {
    std::string shown = text;
    for (char& c : shown)
      if (c == ' ') c = '_';
    (void)std::fprintf(file, " %s", shown.c_str());
  }
  (void)std::fprintf(file, "\n");
}

// Every record of the file, or none when it cannot be read; a record with
// text has it as its last word, recognised by having no hexadecimal reading.
inline std::vector<VectorRecord> ReadRecords(const std::string& path) {
  std::vector<VectorRecord> records;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return records;
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    VectorRecord r;
    std::string word;
    auto take = [&] {
      if (word.empty()) return;
      if (r.name.empty()) {
        r.name = word;
      } else if (word.find_first_not_of("0123456789abcdef") == std::string::npos &&
                 r.text.empty()) {
        r.fields.push_back(std::stoull(word, nullptr, 16));
      } else {
        for (char& c : word)
          if (c == '_') c = ' ';
        r.text = word;
      }
      word.clear();
    };
    for (const char* p = line; *p != '\0'; ++p) {
      if (*p == ' ' || *p == '\n')
        take();
      else
        word += *p;
    }
    take();
    if (!r.name.empty()) records.push_back(r);
  }
  (void)std::fclose(file);  // read only
  return records;
}

}  // namespace testing_support
