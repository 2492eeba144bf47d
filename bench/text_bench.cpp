// The other ways to write a double, on the same inputs as BM_DefaultRealForm.
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "inputs.h"
#include "least.h"

namespace {

// Eight consecutive values a batch, as BM_DefaultRealForm takes them: the
// time reported is per value.
template <std::vector<double> (*Inputs)()>
void ToChars(benchmark::State& state) {
  const std::vector<double> values = Inputs();
  char text[bench_inputs::Batch][32];
  std::size_t i = 0;
  while (state.KeepRunningBatch(bench_inputs::Batch)) {
    for (std::size_t j = 0; j < bench_inputs::Batch; ++j) {
      // Precision 14 gives 15 significant digits, so the longest finite result, such as
      // -1.23456789012345e-308, takes 22 of the 32 characters; to_chars writes no terminating
      // null.
      const auto r = std::to_chars(text[j], text[j] + sizeof text[j], values[i + j],
                                   std::chars_format::scientific, 14);
      benchmark::DoNotOptimize(r.ptr);
    }
    benchmark::ClobberMemory();
    // NextBatch wraps only on equality, so values.size() must be a multiple of Batch: with 4096
    // values the last batch starts at 4088 and i + j stops at 4095.
    i = bench_inputs::NextBatch(i, values.size());
  }
}

template <std::vector<double> (*Inputs)()>
void SnprintfLE(benchmark::State& state) {
  const std::vector<double> values = Inputs();
  char text[bench_inputs::Batch][32];
  std::size_t i = 0;
  while (state.KeepRunningBatch(bench_inputs::Batch)) {
    for (std::size_t j = 0; j < bench_inputs::Batch; ++j) {
      // The L in the format makes snprintf read a long double, so the cast must stay: passing the
      // double itself would be undefined.
      benchmark::DoNotOptimize(std::snprintf(text[j], sizeof text[j], "%.14LE",
                                             static_cast<long double>(values[i + j])));
    }
    benchmark::ClobberMemory();
    i = bench_inputs::NextBatch(i, values.size());
  }
}

// PrintRatio in bench/bench_main.cpp looks results up by these literal names; after a rename Least
// finds nothing, returns 0 and the ratio line is left out.
BENCHMARK(ToChars<bench_inputs::ReportRange>)
    ->Name("BM_ToChars/report_range")
    ->ComputeStatistics("least", bench_least::Least);
BENCHMARK(ToChars<bench_inputs::AnyFinite>)
    ->Name("BM_ToChars/any_finite")
    ->ComputeStatistics("least", bench_least::Least);
BENCHMARK(SnprintfLE<bench_inputs::ReportRange>)
    ->Name("BM_SnprintfLE/report_range")
    ->ComputeStatistics("least", bench_least::Least);
BENCHMARK(SnprintfLE<bench_inputs::AnyFinite>)
    ->Name("BM_SnprintfLE/any_finite")
    ->ComputeStatistics("least", bench_least::Least);

}  // namespace

namespace {

// The C library's extended exponential, beside the project's own (BM_Exp).
void Expl(benchmark::State& state) {
  long double args[1024];
  // Steps of 5/64 are exact in a double: the arguments run from 0 down to -79.921875, the grid
  // that Exp in variant_bench.cpp also uses.
  for (int i = 0; i < 1024; ++i) args[i] = -static_cast<long double>(i * 0.078125);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(expl(args[i]));
    i = (i + 1) & 1023;
  }
}

BENCHMARK(Expl)->Name("BM_Exp/c_library_expl")->ComputeStatistics("least", bench_least::Least);

}  // namespace
