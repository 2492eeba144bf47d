// The other ways to write a double, on the same inputs as BM_DefaultRealForm.
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "inputs.h"

namespace {

template <std::vector<double> (*Inputs)()>
void ToChars(benchmark::State& state) {
  const std::vector<double> values = Inputs();
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto r =
        std::to_chars(text, text + sizeof text, values[i], std::chars_format::scientific, 14);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}

template <std::vector<double> (*Inputs)()>
void SnprintfLE(benchmark::State& state) {
  const std::vector<double> values = Inputs();
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::snprintf(text, sizeof text, "%.14LE", static_cast<long double>(values[i])));
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}

BENCHMARK(ToChars<bench_inputs::ReportRange>)->Name("BM_ToChars/report_range");
BENCHMARK(ToChars<bench_inputs::AnyFinite>)->Name("BM_ToChars/any_finite");
BENCHMARK(SnprintfLE<bench_inputs::ReportRange>)->Name("BM_SnprintfLE/report_range");
BENCHMARK(SnprintfLE<bench_inputs::AnyFinite>)->Name("BM_SnprintfLE/any_finite");

}  // namespace

namespace {

// The C library's extended exponential, beside the project's own (BM_Exp).
void Expl(benchmark::State& state) {
  long double args[1024];
  for (int i = 0; i < 1024; ++i) args[i] = -static_cast<long double>(i * 0.078125);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(expl(args[i]));
    i = (i + 1) & 1023;
  }
}

BENCHMARK(Expl)->Name("BM_Exp/c_library_expl");

}  // namespace
