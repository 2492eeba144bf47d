// rezirevi_bench: every benchmark in one run, then the ratios between the
// implementations of Extended, taken from that same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <iostream>
#include <map>
#include <string>

namespace {

// Keeps each benchmark's time per iteration as it reports it: the least of
// its repetitions where there are some (least.h), else the least of the
// runs themselves.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool least = run.run_type == Run::RT_Aggregate && run.aggregate_name == "least";
      if (run.run_type == Run::RT_Aggregate && !least) continue;
      auto& table = least ? least_ : times_;
      const auto [it, added] = table.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
      if (!added) it->second = std::min(it->second, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  double Least(const std::string& name) const {
    for (const auto* table : {&least_, &times_}) {
      const auto it = table->find(name);
      if (it != table->end()) return it->second;
    }
    return 0;
  }

 private:
  std::map<std::string, double> times_, least_;
};

void PrintRatio(std::ostream& out, const RatioReporter& r, const std::string& a,
                const std::string& b) {
  const double ta = r.Least(a), tb = r.Least(b);
  if (ta > 0 && tb > 0) out << "ratio " << a << " / " << b << " = " << ta / tb << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The console writes its reports to standard output: send them to
  // /dev/null and the benchmark's own report to where standard output was.
  const int report_fd = dup(1);
  const int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, 1);
  close(null_fd);
  __gnu_cxx::stdio_filebuf<char> report_buffer(report_fd, std::ios::out);
  std::ostream report(&report_buffer);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  reporter.SetOutputStream(&report);
  reporter.SetErrorStream(&report);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(report, reporter, "BM_DefaultRealForm/report_range/hardware",
             "BM_ToChars/report_range");
  PrintRatio(report, reporter, "BM_SnprintfLE/report_range",
             "BM_DefaultRealForm/report_range/hardware");
  PrintRatio(report, reporter, "BM_DefaultRealForm/any_finite/hardware", "BM_ToChars/any_finite");
  PrintRatio(report, reporter, "BM_Exp/hardware", "BM_Exp/c_library_expl");
  PrintRatio(report, reporter, "BM_Report/software", "BM_Report/hardware");
  PrintRatio(report, reporter, "BM_ElementContribution/software",
             "BM_ElementContribution/hardware");
  report.flush();
  benchmark::Shutdown();
}
