#include "console/tovrin.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <sstream>
#include <streambuf>
#include <vector>

#include "classify/classify.h"
#include "classify/work.h"
#include "console/answer_source.h"
#include "console/plan.h"
#include "completeness/completeness.h"
#include "export/exporter.h"
#include "input/gauge_data.h"
#include "input/rainfall_format.h"
#include "input/reader.h"
#include "input/stations.h"
#include "numeric/convert.h"
#include "numeric/matrix.h"
#include "patch/patch.h"
#include "text/answers.h"
#include "text/layout.h"
#include "text/stop.h"

namespace tovrin {

namespace {

// The banner, 22 rows of 65 characters written as list lines.  Row 3 reads
// differently the second time it is shown.
constexpr std::array<const char*, 22> kBanner = {
    "              *************************************************  ",
    "              *                                               *  ",
    "              *      TOVRIN , A CLASSIFICATION/SCREENING      *  ",
    "              *          PROGRAM FOR GROUPING MONTHLY         *  ",
    "              *          RAINGAUGE DATA AND DETECTING         *  ",
    "              *           OUTLIERS PRIOR TO ANALYSIS          *  ",
    "              *                   BY MELDAK                   *  ",
    "              *      THIS VERSION PERMITS SHIFTING ABOUT      *  ",
    "              *        THE MEAN TO YIELD A TRUE BIPLOT        *  ",
    "              *      -----------------------------------      *  ",
    "              *         WRITTEN FOR THE DEPARTMENT OF         *  ",
    "              *         HALDERMOUNTEX BY VESTRALOPINE         *  ",
    "              *                                               *  ",
    "              *                                               *  ",
    "              *                                               *  ",
    "              *                                               *  ",
    "              *                T O V R I N                    *  ",
    "              *               AS ON  2013-08-06               *  ",
    "              *                                               *  ",
    "              *                                               *  ",
    "              *                                               *  ",
    "              *************************************************  ",
};
constexpr const char* kBannerRow3Again =
    "              *      TOVRIN3, A CLASSIFICATION/SCREENING      *  ";

constexpr std::array<const char*, 22> kMenu = {
    "------------------------------------------------------------",
    "|                                                          |",
    "|    Choose one of the following .  This menu will         |",
    "|    re-appear once the task is complete.                  |",
    "|                                                          |",
    "|  S   0 - Refresh the data                                |",
    "|  C                                                       |",
    "|  R   1 - Determine the Percentage of intact data         |",
    "|  E                                                       |",
    "|  N   2 - Perform a rough PATCH to enable classification  |",
    "|                                                          |",
    "|    Classify the data-set:                                |",
    "|                                                          |",
    "|  F   3 - Stations versus Months (averaged over years)    |",
    "|  I                                                       |",
    "|  L   4 - Stations versus Years (one for each month)      |",
    "|  E                                                       |",
    "|  *   5 - Do 3 then 4 together                            |",
    "|                                                          |",
    "|      6 - QUIT                                            |",
    "|                                                          |",
    "------------------------------------------------------------",
};
constexpr const char* kMenuPatchedRow6 =
    "|  S   0 - Refresh the data - IT HAS BEEN PATCHED          |";

constexpr const char* kReadingData = " Now reading data from Rainfall files .... ";
constexpr const char* kOutsideBounds = " The year you have chosen lies outside the data bounds";

// Where a session shows what, besides the tasks' output on the console: the
// dialogue (banner, prompts, menu, the messages of a refused answer) and the
// lines that explain a stop.  In the dialogue all three are the console.
struct Screens {
  std::ostream& dialogue;
  std::ostream& errors;
};

// Everything the main routine owns for the whole run.
class Session {
 public:
  Session(Console& console, AnswerSource& answers, const Screens& screens, FileSystem& files,
          const RunOptions& options)
      : console_(console),
        answers_(answers),
        screens_(screens),
        files_(files),
        results_(result_sink(files, options.export_dir, screens.errors)) {}

  void start_up();
  // Shows the menu and runs one choice; false when the program is to end.
  bool menu();

  // Flushes what the report holds; false when writing it failed.
  bool flush_report() {
    if (!report_) return true;
    report_->flush();
    return static_cast<bool>(*report_);
  }

  // Whether an export file could not be written.
  bool export_failed() const { return results_->failed(); }

 private:
  std::ostream& con() { return console_.out(); }
  std::ostream& dialogue() { return screens_.dialogue; }
  void show_banner(bool again);
  void ask_file_names();
  void open_report();
  bool names_an_input_file(const std::string& name);
  std::vector<std::string> input_and_report_names();
  void export_data_set();
  void export_task_done();
  TaskContext task_context() const { return {window_, patched_, shift_}; }
  void write_report_heading();
  void read_data(Reading reading);
  bool names_unchanged();
  void show_completeness_tables();
  void patch_window();
  void year_dialogue();
  void ask_start_year();
  void ask_end_year();
  void stations_versus_months();
  void stations_versus_years();
  void fill_month(int month);
  Classification classify_and_report(CFMatrix values, int first_label, Analysis analysis);

  Console& console_;
  AnswerSource& answers_;
  Screens screens_;
  FileSystem& files_;

  GaugeData data_;
  YearWindow window_;
  Shift shift_ = Shift::kNone;
  Patched patched_ = Patched::kNo;
  std::string names_file_, label_, report_name_;
  std::unique_ptr<std::istream> names_;   // the file-names file, open for the run
  std::unique_ptr<std::ostream> report_;  // report

  FixedMatrix<float, kYearSlots, kMaxGauges> month_values_;  // one month by window year and gauge
  std::array<int, kMaxGauges> outliers_per_gauge_{};               // outliers per gauge, never reset
  ZeroedPtr<ClassifyWork> classify_work_ = make_zeroed<ClassifyWork>();
  ZeroedPtr<PatchWork> patch_work_ = make_zeroed<PatchWork>();
  std::unique_ptr<ResultSink> results_;  // the export folder's, or nowhere
};

void Session::show_banner(bool again) {
  for (std::size_t row = 0; row < kBanner.size(); ++row) {
    fmt::write_list(dialogue(), {again && row == 2 ? kBannerRow3Again : kBanner[row]});
  }
}

void Session::start_up() {
  for (int k = 0; k < 3; ++k) fmt::write_list(dialogue(), {});
  show_banner(false);
  fmt::write_list(dialogue(), {});

  fmt::write_list(dialogue(), {" Enter 1/0 for shifting/not data about mean"});
  fmt::write_list(dialogue(), {" ? "});
  shift_ = answers_.shift() == 0 ? Shift::kNone : Shift::kAboutMean;

  ask_file_names();

  fmt::write_list(dialogue(), {" Enter date + time [+ other label], all < 65 chrs :"});
  fmt::write_list(dialogue(), {" as a header to appear atop the output file "});
  fmt::write_list(dialogue(), {" ? "});
  label_ = answers_.label();

  open_report();
  for (int k = 0; k < 3; ++k) fmt::write_list(*report_, {});
  show_banner(true);
  write_report_heading();

  fmt::write_list(con(), {kReadingData});
  read_data(Reading::kFirst);
  if (data_.gauge_count == 0) {
    stop(StopReason::kNamesFileListsNothing);
  }
  results_->protect(input_and_report_names());
  export_data_set();
  export_task_done();
}

// STATIONS.CSV beside the file-names file gives the export the gauges'
// names, coordinates and unit; it is read quietly, as the console and the
// report never show what it says.
void Session::export_data_set() {
  std::vector<std::string> listed;
  for (int gauge = 1; gauge <= data_.gauge_count; ++gauge) {
    listed.push_back(trim_trailing(data_.file_names[static_cast<std::size_t>(gauge - 1)]));
  }
  results_->data_read(data_, window_, names_file_, label_,
                      read_stations_beside(files_, trim_trailing(names_file_), listed));
}

void Session::export_task_done() {
  results_->task_done();
}

void Session::ask_file_names() {
  for (;;) {
    fmt::write_list(dialogue(), {" Enter the name of the file-names file"});
    fmt::write_list(dialogue(), {" ? "});
    names_file_ = answers_.names_file();
    const std::string name = trim_trailing(names_file_);
    OpenFailure why = OpenFailure::kNone;
    names_ = files_.open_read(name, &why);
    if (names_) return;
    switch (why) {
      case OpenFailure::kNotRegular:
        fmt::write_list(dialogue(),
                        {" " + name + " IS NOT A REGULAR FILE - TRY AGAIN OR ENTER ^C"});
        break;
      case OpenFailure::kUnreadable:
        fmt::write_list(dialogue(), {" " + name + " CANNOT BE READ - TRY AGAIN OR ENTER ^C"});
        break;
      default:
        fmt::write_list(dialogue(), {" THAT FILE DOES NOT EXIST - TRY AGAIN OR ENTER ^C"});
    }
    answers_.refused(Refusal::kNoNamesFile);
  }
}

// True when `name` is the file-names file or one of the rainfall files it
// lists: the report must never overwrite the user's data, nor be read as a
// rainfall file that is missing.
bool Session::names_an_input_file(const std::string& name) {
  if (files_.same_file(name, trim_trailing(names_file_))) return true;
  bool found = false;
  for (const std::string& line : rainfall::read_names(*names_)) {
    const std::string listed = trim_trailing(line);
    if (name == listed || files_.same_file(name, listed)) found = true;
  }
  names_->clear();
  names_->seekg(0);
  return found;
}

// The names of the file-names file, every rainfall file it lists and the
// report: the files the export must never write over.
std::vector<std::string> Session::input_and_report_names() {
  std::vector<std::string> names{trim_trailing(names_file_), trim_trailing(report_name_)};
  for (const std::string& line : rainfall::read_names(*names_)) {
    names.push_back(trim_trailing(line));
  }
  names_->clear();
  names_->seekg(0);
  return names;
}

void Session::open_report() {
  for (;;) {
    fmt::write_list(dialogue(), {" Enter file-name to log the output from TOVRIN "});
    fmt::write_list(dialogue(), {" ? "});
    report_name_ = answers_.report_file();
    const std::string name = trim_trailing(report_name_);
    if (!names_an_input_file(name)) {
      report_ = files_.create(name);
      if (!report_) {
        stop(StopReason::kReportCannotBeCreated, {name});
      }
      return;
    }
    fmt::write_list(dialogue(), {" THAT FILE IS AN INPUT FILE OF TOVRIN - ENTER ANOTHER NAME"});
    answers_.refused(Refusal::kReportIsInput);
  }
}

void Session::write_report_heading() {
  static const fmt::Layout kHeading{
      "(' THE CONTENTS OF THE FILE ',A40/' AT DATE & TIME ',A65//' THE GAUGE CODES ARE:'//)"};
  for (int k = 0; k < 3; ++k) fmt::write_list(*report_, {});
  fmt::write(*report_, kHeading, {names_file_, label_});
}

void Session::read_data(Reading reading) {
  std::ostream& notes = screens_.errors;
  if (reading == Reading::kRefresh && !names_unchanged()) {
    // The gauges of a session are those of its start-up: a refresh reads
    // their rainfall files again, whatever the file-names file says now.
    std::istringstream kept(rainfall::names_text(data_.file_names, data_.gauge_count));
    read_gauges(data_, window_, kept, files_, *report_, notes, ReadRequest{reading});
  } else {
    read_gauges(data_, window_, *names_, files_, *report_, notes, ReadRequest{reading});
  }
  patched_ = Patched::kNo;
  answers_.data_read(window_);
}

// Whether the file-names file, read again by its name, still lists the
// gauges of the start-up; says on the console when it does not.
bool Session::names_unchanged() {
  const std::string name = trim_trailing(names_file_);
  std::unique_ptr<std::istream> now = files_.open_read(name);
  if (!now) {
    fmt::write_list(screens_.errors,
                    {" THE FILE-NAMES FILE CANNOT BE READ NOW - ITS FIRST LIST IS KEPT"});
    return false;
  }
  const std::vector<std::string> listed = rainfall::read_names(*now);
  const bool same = std::equal(listed.begin(), listed.end(), data_.file_names.begin(),
                               data_.file_names.begin() + data_.gauge_count);
  if (!same) {
    fmt::write_list(screens_.errors,
                    {" THE FILE-NAMES FILE HAS CHANGED SINCE START-UP - ITS FIRST LIST IS KEPT"});
  }
  return same;
}

bool Session::menu() {
  static const fmt::Layout kFirst{"(///1(10X,A))"};
  static const fmt::Layout kLine{"(1(10X,A))"};
  // Each finished task is on disk before the next choice, so an interrupted
  // run keeps it, and a report that can no longer be written stops the run.
  if (!flush_report()) stop(StopReason::kReportFailed);
  fmt::write(dialogue(), kFirst, {kMenu[0]});
  for (std::size_t row = 1; row < kMenu.size(); ++row) {
    fmt::write(dialogue(), kLine,
               {row == 5 && patched_ == Patched::kYes ? kMenuPatchedRow6 : kMenu[row]});
  }
  fmt::write_list(dialogue(), {"?"});
  const float choice = answers_.choice();

  if (choice == 6.0f) stop(StopReason::kQuit);
  const int task = trunc_to_int(choice - 3.0f);
  if (choice == 0.0f) {
    fmt::write_list(con(), {kReadingData});
    read_data(Reading::kRefresh);
    export_data_set();
    export_task_done();
    return true;
  }
  const bool has_years = window_.years() >= 1;
  if (!has_years && choice >= 1.0f && choice < 6.0f) {
    fmt::write_list(con(), {" THE YEAR WINDOW HOLDS NO YEAR - CHOOSE 0 OR 6"});
    return true;
  }
  if (choice == 1.0f) {
    show_completeness_tables();
    export_task_done();
    return true;
  }
  year_dialogue();
  if (choice == 2.0f) {
    patch_window();
    export_task_done();
    return true;
  }
  if (task == 0 || task == 2) stations_versus_months();
  if (task == 1 || task == 2) stations_versus_years();
  if (task >= 0 && task <= 2) {
    export_task_done();
    return true;
  }
  return false;  // any other choice ends the program
}

void Session::show_completeness_tables() {
  CompletenessTables tables = completeness_tables(data_, window_);
  write_completeness_tables(tables, console_);
  results_->completeness(std::move(tables));
}

void Session::patch_window() {
  static const fmt::Layout kPatience{"(A/A/A/)"};
  patched_ = Patched::kYes;
  fmt::write(con(), kPatience,
             {" The PATCHing will take a while so please be patient. ",
              " There will be up to 5 iterations.",
              " The figures following are the iteration and convergence.", " "});
  PatchResult result = rough_patch(data_, window_, *patch_work_);
  write_fill_report(result.fill, con());
  results_->patch(std::move(result), data_);
}

void Session::year_dialogue() {
  static const fmt::Layout kLimits{"(//A,I4,A,I4)"};
  fmt::write(dialogue(), kLimits,
             {" The current limits for start and end years are ", window_.first_year(), " and ",
              window_.last_year()});
  fmt::write_list(dialogue(), {" Enter 0 for NO change, or 1 for CHANGE "});
  fmt::write_list(dialogue(), {"?"});
  if (answers_.change_years() == 0) return;
  ask_start_year();
  ask_end_year();
}

void Session::ask_start_year() {
  static const fmt::Layout kMessage{"(/A/)"};
  for (;;) {
    fmt::write_list(dialogue(), {" Enter new START year "});
    const int year = answers_.start_year();
    if (year >= window_.first_year() && year <= window_.last_year()) {
      window_.set_first_year(year);
      return;
    }
    fmt::write(dialogue(), kMessage, {kOutsideBounds});
    answers_.refused(Refusal::kYearOutside);
  }
}

void Session::ask_end_year() {
  static const fmt::Layout kMessage{"(/A/)"};
  for (;;) {
    fmt::write_list(dialogue(), {" Enter new END year "});
    const int year = answers_.end_year();
    if (year >= window_.first_year() && year <= window_.last_year()) {
      window_.set_last_year(year);
      return;
    }
    if (year < window_.first_year()) {
      fmt::write(dialogue(), kMessage, {" The year you have chosen predates the START year"});
      answers_.refused(Refusal::kEndBeforeStart);
    } else {
      fmt::write(dialogue(), kMessage, {kOutsideBounds});
      answers_.refused(Refusal::kYearOutside);
    }
  }
}

Classification Session::classify_and_report(CFMatrix values, int first_label, Analysis analysis) {
  Classification c = classify(*classify_work_, values, first_label, analysis, patched_, shift_);
  add_outlier_counts(c, outliers_per_gauge_);
  write_classification(c, data_.labels, *report_, con());
  return c;
}

void Session::stations_versus_months() {
  fmt::write_list(con(), {" Computing and writing to output file  ...."});
  const YearlyAverages averages = yearly_averages(data_, window_, patched_);
  write_yearly_listing(data_, averages, *report_);
  const int first_label = 1;  // rows are the months 1..12
  Classification c = classify_and_report(averages.monthly_means.view(kMonths, data_.gauge_count), first_label,
                              Analysis::stations_versus_months());
  results_->stations_versus_months(std::move(c), task_context(), data_);
}

// One month's values by window year and gauge.  Unpatched, "@" and "+" are
// missing; every other flag, blank included, keeps its value.
void Session::fill_month(int month) {
  std::fill(std::begin(month_values_.data), std::end(month_values_.data), kMissing);
  for (int gauge = 1; gauge <= data_.gauge_count; ++gauge) {
    for (int slot = window_.first_slot(); slot <= window_.last_slot(); ++slot) {
      const int row = slot - window_.first_slot() + 1;
      const bool missing =
          patched_ == Patched::kNo && missing_when_unpatched(data_.flag(slot, gauge, month));
      month_values_(row, gauge) =
          missing ? kMissing : static_cast<float>(data_.value(slot, gauge, month));
    }
  }
}

void Session::stations_versus_years() {
  static const fmt::Layout kMonthHeading{"(/80('-')//' OUTPUT FOR MONTH ',I2)"};
  static const fmt::Layout kClassifying{"(/A,I3)"};
  static const fmt::Layout kTotalsHeading{
      "(' The total number of outliers found in the prescreening'/1(1(10A8)))"};
  static const fmt::Layout kTotals{"(1(10(I5,3X)))"};
  std::vector<Classification> months;  // for the sink, at the end of the task
  for (int month = 1; month <= kMonths; ++month) {
    fmt::write(*report_, kMonthHeading, {month});
    fill_month(month);
    fmt::write(con(), kClassifying, {" Classifying data for month", month});
    Classification c = classify_and_report(month_values_.view(window_.years(), data_.gauge_count), window_.first_year(),
                                Analysis::one_month(month));
    months.push_back(std::move(c));
  }
  std::vector<fmt::Item> labels(data_.labels.begin(), data_.labels.begin() + data_.gauge_count);
  fmt::write(*report_, kTotalsHeading, labels);
  std::vector<fmt::Item> counts(outliers_per_gauge_.begin(), outliers_per_gauge_.begin() + data_.gauge_count);
  fmt::write(*report_, kTotals, counts);
  results_->stations_versus_years(std::move(months), task_context(), data_);
}

// Runs a session to its end and returns its exit status.  A stop's message
// goes with the dialogue when the session ended well, else with the errors.
int run_session(Console& console, AnswerSource& answers, const Screens& screens,
                FileSystem& files, const RunOptions& options) {
  auto session = std::make_unique<Session>(console, answers, screens, files, options);
  int status = kExitOk;
  try {
    session->start_up();
    while (session->menu()) {
    }
  } catch (const Stop& s) {
    if (!s.message.empty()) {
      (s.status == kExitOk ? screens.dialogue : screens.errors) << s.message << '\n';
    }
    status = s.status;
  } catch (const std::exception& e) {
    screens.errors << internal_error_message(e) << '\n';
    status = kExitInternalError;
  }
  if (!session->flush_report() && status == kExitOk) {
    screens.errors << stop_message(StopReason::kReportFailed) << '\n';
    status = stop_status(StopReason::kReportFailed);
  }
  // A failed export file was named on the console when it happened.
  if (session->export_failed() && status == kExitOk) status = kExitReportError;
  session.reset();  // closes the report and the file-names file
  std::ostream& out = console.out();
  out.flush();
  screens.dialogue.flush();
  screens.errors.flush();
  // A run whose console could not be shown did not end well either.
  if (!out && status == kExitOk) status = kExitConsoleError;
  return status;
}

// A stream that takes everything and keeps nothing: what a batch run does
// not show.
struct Discard : std::streambuf {
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
class Hidden : private Discard, public std::ostream {
 public:
  Hidden() : std::ostream(static_cast<Discard*>(this)) {}
};

}  // namespace

YearWindow chosen_window(const YearWindow& data_window, const std::optional<YearRange>& years) {
  if (!years) return data_window;
  if (years->first < data_window.first_year() || years->last > data_window.last_year()) {
    stop(StopReason::kYearsOutsideData,
         {std::to_string(years->first), std::to_string(years->last),
          std::to_string(data_window.first_year()), std::to_string(data_window.last_year())});
  }
  return YearWindow::of(years->first, years->last);
}

int run(Console& console, std::ostream& err, FileSystem& files, const RunOptions& options) {
  std::ostream& errors = options.batch ? err : console.out();
  if (!options.export_dir.empty() && files.exists(options.export_dir)) {
    errors << stop_message(StopReason::kExportFolderIsFile, {options.export_dir}) << '\n';
    errors.flush();
    return stop_status(StopReason::kExportFolderIsFile);
  }
  if (!options.batch) {
    TypedAnswers answers(console);
    return run_session(console, answers, Screens{console.out(), console.out()}, files, options);
  }
  Hidden hidden;
  std::istringstream nothing_typed;
  Console tasks(nothing_typed, options.quiet ? hidden : console.out(), AnswerInput::kNone);
  PlannedAnswers answers(make_plan(options, options.label ? *options.label : local_date_time()));
  return run_session(tasks, answers, Screens{hidden, err}, files, options);
}

int run(std::istream& in, std::ostream& out, FileSystem& files, const RunOptions& options) {
  Console console(in, out);
  return run(console, out, files, options);
}

int run(std::istream& in, std::ostream& out, const RunOptions& options) {
  DiskFileSystem files;
  return run(in, out, files, options);
}

}  // namespace tovrin
