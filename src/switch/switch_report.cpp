/*
 * Turns a SwitchReport into text for the user: one line per kill report, then one per launch
 * report, then a line when the log failed. report_lines gives all of them. report_summary gives an
 * empty summary when everything went as asked; otherwise it gives a title and only the lines that
 * did not. given_up_summary lists every line under a title of its own.
 */
#include "switch/switch_report.h"

#include <algorithm>

#include "platform/codec.h"

namespace zorvek {

namespace {

std::string quoted(const std::string& text) {
  return jp("「") + text + jp("」");
}

std::string kill_line(const KillReport& k) {
  const std::string head = jp("終了 ") + k.entry + ": ";
  switch (k.outcome) {
    case CloseOutcome::closed:
      return head + quoted(k.title) + jp("を閉じました");
    case CloseOutcome::still_open:
      return head + quoted(k.title) + jp("は閉じませんでした（開いたままです）");
    case CloseOutcome::not_asked:
      return head + quoted(k.title) + jp("は閉じる要求を受け付けないため、開いたままです");
    case CloseOutcome::no_match:
      return head + jp("一致するウィンドウがありません");
    case CloseOutcome::asked:
      return head + quoted(k.title) + jp("に閉じるよう求めました");
  }
  // Reached only for an outcome outside the enumerators, and the line is then the head alone.
  return head;
}

std::string launch_line(const LaunchReport& l) {
  const std::string head = jp("起動 ") + l.entry + ": ";
  switch (l.outcome) {
    case LaunchOutcome::opened:
      return head + jp("開きました");
    case LaunchOutcome::missing:
      return head + jp("ファイルが見あたりません");
    case LaunchOutcome::no_application:
      return head + jp("開けませんでした（開くアプリケーションが設定されていません）");
    case LaunchOutcome::failed:
      return head + jp("開けませんでした");
  }
  return head;
}

// no_match counts as asked, like a window that went before the request, and so does asked before
// settling: none of them goes into the summary.
bool kill_as_asked(const KillReport& k) {
  return k.outcome == CloseOutcome::closed || k.outcome == CloseOutcome::asked ||
         k.outcome == CloseOutcome::no_match;
}

// Logging is then off in the tray menu; the user would not learn why from anywhere else.
std::string log_line() {
  return jp("ログ: 作業フォルダーに今日のログファイルを書き込めませんでした");
}

// Only opened is a success; missing, no_application and failed all go into the summary.
bool launch_as_asked(const LaunchReport& l) {
  return l.outcome == LaunchOutcome::opened;
}

}  // namespace

bool SwitchReport::went_as_asked() const {
  return std::all_of(kills.begin(), kills.end(), kill_as_asked) &&
         std::all_of(launches.begin(), launches.end(), launch_as_asked);
}

std::vector<std::string> report_lines(const SwitchReport& report) {
  std::vector<std::string> lines;
  for (const KillReport& k : report.kills) lines.push_back(kill_line(k));
  for (const LaunchReport& l : report.launches) lines.push_back(launch_line(l));
  if (report.log_failed) lines.push_back(log_line());
  return lines;
}

ReportSummary report_summary(const SwitchReport& report) {
  // An empty summary means there is nothing to show; a log failure alone is enough to make one.
  if (report.went_as_asked() && !report.log_failed) return {};
  ReportSummary summary;
  summary.title =
      jp("環境 ") + quoted(report.environment) + jp(" への切り替え: 一部うまくいきませんでした");
  for (const KillReport& k : report.kills) {
    if (kill_as_asked(k)) continue;
    // Newlines go only between lines, never before the first or after the last.
    if (!summary.text.empty()) summary.text += '\n';
    summary.text += kill_line(k);
  }
  for (const LaunchReport& l : report.launches) {
    if (launch_as_asked(l)) continue;
    if (!summary.text.empty()) summary.text += '\n';
    summary.text += launch_line(l);
  }
  if (report.log_failed) {
    if (!summary.text.empty()) summary.text += '\n';
    summary.text += log_line();
  }
  return summary;
}

ReportSummary given_up_summary(const SwitchReport& report) {
  ReportSummary summary;
  summary.title =
      jp("環境 ") + quoted(report.environment) +
      jp(" への切り替え: コマンドは中断されましたが、始まっていたので最後まで行いました");
  // Every line is kept, successes too, unlike report_summary, which drops those that went as
  // asked.
  for (const std::string& line : report_lines(report)) {
    if (!summary.text.empty()) summary.text += '\n';
    summary.text += line;
  }
  return summary;
}

}  // namespace zorvek
