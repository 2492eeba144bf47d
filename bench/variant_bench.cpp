// The benchmarks that run on either implementation of Extended: this file
// is built once with each, and each registers its own under its name.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>

#include "inputs.h"
#include "least.h"

#include <rezirevi/ellipsoid.h>
#include <rezirevi/exponential.h>
#include <rezirevi/io_error.h>
#include <rezirevi/octahedron.h>
#include <rezirevi/output.h>
#include <rezirevi/printers.h>
#include <rezirevi/real_form.h>
#include <rezirevi/vertices.h>
#include "check_report.h"
#include "element_contribution.h"
#include "mesh_run.h"
#include "random_hexahedron.h"

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {
// The benchmarks' names end with the implementation they run on.
constexpr const char* Variant = REZIREVI_SOFT_EXTENDED ? "software" : "hardware";
}  // namespace

namespace {

// One whole report: the random hexahedron, its derivation and 24 lines of
// text, into the console's buffer (standard output is /dev/null here).
void Report(benchmark::State& state) {
  hexcheck::RandomSeed = 0;
  for (auto _ : state) hexcheck::CheckHexahedron(true);
  state.SetItemsProcessed(state.iterations());
}

// One element of the built-in mesh, the elements taken in mesh order.
void Element(benchmark::State& state) {
  gaussmesh::Alpha = 3.5;
  gaussmesh::ElementsPerSide = 19;
  const int n = 19;
  const std::size_t side = n + 1;
  if (!ResizeVertices(side * side * side)) {
    state.SkipWithError("no memory for the vertices");
    return;
  }
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        Vertices[static_cast<std::size_t>(gaussmesh::VertexIndex(i, j, k))] = MakeVector(i, j, k);
  const Vector3 point = MakeVector(9.5, 9.5, 9.5);
  double sum = 0;
  int e = 0;
  for (auto _ : state) {
    const int i = e % n, j = e / n % n, k = e / (n * n) % n;
    gaussmesh::ElementVertices element;
    for (int c = 0; c < 8; ++c)
      element.v[c] = gaussmesh::VertexIndex(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
    gaussmesh::ElementContribution(element, point, sum);
    e = (e + 1) % (n * n * n);
  }
  benchmark::DoNotOptimize(sum);
  ReleaseVertices();
  state.SetItemsProcessed(state.iterations());
}

// The exponential on the arguments of the mesh: e^-x for x in [0, 80).
void Exp(benchmark::State& state) {
  Extended args[1024];
  for (int i = 0; i < 1024; ++i) args[i] = -ToExtended(i * 0.078125);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Exponential(args[i]));
    i = (i + 1) & 1023;
  }
}

// The default real form of doubles, eight consecutive values at a time
// into 23-byte fields; the time reported is per value.
template <std::vector<double> (*Inputs)()>
void DefaultRealForm(benchmark::State& state) {
  const std::vector<double> values = Inputs();
  char text[bench_inputs::Batch][DefaultRealFormLength];
  std::size_t i = 0;
  while (state.KeepRunningBatch(bench_inputs::Batch)) {
    FormatDefaultReals(values.data() + i, bench_inputs::Batch, text[0]);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
    i = bench_inputs::NextBatch(i, values.size());
  }
}

// The same one value at a time, each call on its own.
template <std::vector<double> (*Inputs)()>
void DefaultRealFormEach(benchmark::State& state) {
  const std::vector<double> values = Inputs();
  char text[DefaultRealFormLength];
  std::size_t i = 0;
  for (auto _ : state) {
    FormatDefaultReal(values[i], text);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}

// The values of the first 64 random reports, as the report prints them:
// the volume, the three matrices, the two sides of the determinant line
// and the six ellipse values.
struct ReportValues {
  double volume;
  Matrix3 b, v, inverse;
  double dv;
  Extended db_squared;
  double ellipse[6];
};

std::vector<ReportValues> SomeReports() {
  hexcheck::RandomSeed = 0;
  std::vector<ReportValues> reports;
  for (int n = 0; n < 64; ++n) {
    const Hexahedron h = hexcheck::MakeHexahedron(true);
    const Octahedron o = OctahedronOf(h);
    ReportValues r{};
    r.volume = HexahedronVolume(h);
    r.b = BaseVectorMatrix(o);
    r.v = VarianceMatrix(o);
    const double db = Determinant(r.b);
    r.db_squared = ToExtended(db) * db;
    r.dv = Determinant(r.v);
    r.inverse = InvertMatrix(r.v);
    for (int i = 0; i < 3; ++i) {
      r.ellipse[i] = QuadraticForm(r.inverse, o.v[i + 1]);
      r.ellipse[i + 3] = QuadraticForm(r.inverse, ScaleVector(o.v[i + 1], -1.0));
    }
    reports.push_back(r);
  }
  return reports;
}

void FormatMatrix(const Matrix3& m, char* out) {
  double values[9];
  for (int i = 0; i < 9; ++i) values[i] = m.m[i / 3][i % 3];
  FormatDefaultReals(values, 9, out);
}

// One report's 36 values in the default real form, a matrix at a time as
// its printer takes them, into one report's fields.
void Formats(benchmark::State& state) {
  const std::vector<ReportValues> reports = SomeReports();
  char text[36][DefaultRealFormLength];
  std::size_t n = 0;
  for (auto _ : state) {
    const ReportValues& r = reports[n];
    FormatDefaultReal(r.volume, text[0]);
    FormatMatrix(r.b, text[1]);
    FormatMatrix(r.v, text[10]);
    FormatDefaultReal(r.dv, text[19]);
    FormatDefaultReal(r.db_squared, text[20]);
    FormatMatrix(r.inverse, text[21]);
    FormatDefaultReals(r.ellipse, 6, text[30]);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
    n = (n + 1) % reports.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// The statements of one report with its text formatted beforehand, as the
// report makes them: the statement layer alone, into the console's buffer
// and out in blocks.
void Statements(benchmark::State& state) {
  char value[DefaultRealFormLength];
  FormatDefaultReal(0.123456789, value);
  char row[3][DefaultRealFormLength];
  for (auto& field : row) std::memcpy(field, value, DefaultRealFormLength);
  auto line = [](std::string_view text) {
    WriteLineOf(text.data(), text.size());
    IoCheck();
  };
  auto value_line = [&value] {
    WriteLineOf(value, DefaultRealFormLength);
    IoCheck();
  };
  auto matrix = [&row] {
    for (int r = 0; r < 3; ++r) WriteMatrixRow(row);
  };
  for (auto _ : state) {
    line("Volume of Hexahedron");
    value_line();
    line("Octahedron Midpoint");
    line("Matrix of Base vectors");
    matrix();
    line("Matrix of Variances");
    matrix();
    line("Determinants Theorem");
    WriteFormattedReal(value);
    WriteLabel(" = ");
    WriteFormattedReal(value);
    EndLine();
    IoCheck();
    line("Inverse Matrix of Variances");
    matrix();
    line("Ellipse at Octahedron Vertices");
    for (int i = 0; i < 6; ++i) value_line();
  }
  state.SetItemsProcessed(state.iterations());
}

// A whole mesh of N^3 elements after the parameters: the time grows as N^3,
// the memory as (N + 1)^3 vertices.
void Mesh(benchmark::State& state) {
  gaussmesh::Alpha = 3.5;
  gaussmesh::ElementsPerSide = static_cast<std::int32_t>(state.range(0));
  std::size_t vertex_bytes = 0;
  for (auto _ : state) {
    gaussmesh::EvaluateMesh();
    vertex_bytes = Vertices.count * sizeof(Vector3);
    ReleaseVertices();
  }
  state.counters["vertex_bytes"] = static_cast<double>(vertex_bytes);
  state.counters["elements"] =
      static_cast<double>(state.range(0) * state.range(0) * state.range(0));
}

// Each benchmark under its name and this build's variant, with the least
// of its repetitions among its statistics.
const auto registered = [] {
  const auto named = [](const char* name) { return std::string(name) + Variant; };
  const auto least = [](benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("least", bench_least::Least);
  };
  least(benchmark::RegisterBenchmark(named("BM_Report/").c_str(), Report));
  least(benchmark::RegisterBenchmark(named("BM_ElementContribution/").c_str(), Element));
  least(benchmark::RegisterBenchmark(named("BM_Exp/").c_str(), Exp));
  least(benchmark::RegisterBenchmark(named("BM_RunMesh/").c_str(), Mesh)
            ->Arg(19)
            ->Arg(38)
            ->Arg(76)
            ->Unit(benchmark::kMillisecond));
  least(benchmark::RegisterBenchmark(named("BM_DefaultRealForm/report_range/").c_str(),
                                     DefaultRealForm<bench_inputs::ReportRange>));
  least(benchmark::RegisterBenchmark(named("BM_DefaultRealForm/any_finite/").c_str(),
                                     DefaultRealForm<bench_inputs::AnyFinite>));
  least(benchmark::RegisterBenchmark(named("BM_DefaultRealFormEach/report_range/").c_str(),
                                     DefaultRealFormEach<bench_inputs::ReportRange>));
  least(benchmark::RegisterBenchmark(named("BM_Formats/").c_str(), Formats));
  least(benchmark::RegisterBenchmark(named("BM_Statements/").c_str(), Statements));
  return true;
}();

}  // namespace

}  // namespace rezirevi
