#include "switch/switch_report.h"

#include <algorithm>

#include "platform/codec.h"

namespace zorvek {

namespace {

std::string quoted(const std::string& text) {
  return jp("「") + text + jp("」");
}

std::string kill_line(const KillReport& k, bool reached) {
  const std::string head = jp("終了 ") + k.entry + ": ";
  switch (k.outcome) {
    case CloseOutcome::closed:
      return head + quoted(k.title) + jp("を閉じました");
    case CloseOutcome::still_open:
      return head + quoted(k.title) + jp("は閉じませんでした（開いたままです）");
    case CloseOutcome::not_asked:
      return head + quoted(k.title) + jp("は閉じる要求を受け付けないため、開いたままです");
    case CloseOutcome::no_match:
      return head + (reached ? jp("一致するウィンドウがありません")
                             : jp("確かめられませんでした（デスクトップのウィンドウに手が"
                                  "届きません）"));
    case CloseOutcome::asked:
      return head + quoted(k.title) + jp("に閉じるよう求めました");
  }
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
    case LaunchOutcome::not_started:
      return head + jp("開きませんでした（Zorvek が外から終了させられたため）");
  }
  return head;
}

// No match means nothing to close only where the windows could be looked at.
bool kill_as_asked(const KillReport& k, bool reached) {
  return k.outcome == CloseOutcome::closed || k.outcome == CloseOutcome::asked ||
         (k.outcome == CloseOutcome::no_match && reached);
}

std::string unreachable_line(const SwitchReport& report) {
  return jp("ウィンドウ: ") + report.windows_unreachable;
}

// Logging is then off in the tray menu; the user would not learn why from anywhere else.
std::string log_line() {
  return jp("ログ: 作業フォルダーに今日のログファイルを書き込めませんでした");
}

bool launch_as_asked(const LaunchReport& l) {
  return l.outcome == LaunchOutcome::opened;
}

}  // namespace

bool SwitchReport::went_as_asked() const {
  const auto as_asked = [this](const KillReport& k) {
    return kill_as_asked(k, windows_unreachable.empty());
  };
  return windows_unreachable.empty() && std::all_of(kills.begin(), kills.end(), as_asked) &&
         std::all_of(launches.begin(), launches.end(), launch_as_asked);
}

std::vector<std::string> report_lines(const SwitchReport& report) {
  std::vector<std::string> lines;
  const bool reached = report.windows_unreachable.empty();
  for (const KillReport& k : report.kills) lines.push_back(kill_line(k, reached));
  for (const LaunchReport& l : report.launches) lines.push_back(launch_line(l));
  if (!reached) lines.push_back(unreachable_line(report));
  if (report.log_failed) lines.push_back(log_line());
  return lines;
}

ReportSummary report_summary(const SwitchReport& report) {
  if (report.went_as_asked() && !report.log_failed) return {};
  ReportSummary summary;
  summary.title =
      jp("環境 ") + quoted(report.environment) + jp(" への切り替え: 一部うまくいきませんでした");
  const bool reached = report.windows_unreachable.empty();
  if (!reached) summary.text = unreachable_line(report);
  for (const KillReport& k : report.kills) {
    if (kill_as_asked(k, reached)) continue;
    if (!summary.text.empty()) summary.text += '\n';
    summary.text += kill_line(k, reached);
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
  for (const std::string& line : report_lines(report)) {
    if (!summary.text.empty()) summary.text += '\n';
    summary.text += line;
  }
  return summary;
}

}  // namespace zorvek
