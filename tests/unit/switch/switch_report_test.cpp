/*
 * Tests the wording of a SwitchReport. report_lines gives one line per kill entry, then one per
 * launch entry, followed by lines for unreachable windows and a failed log. report_summary keeps
 * only the lines for what did not go as asked, under a title that names the environment. Expected
 * text is built with jp from the literals shown.
 */
#include "switch/switch_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec.h"

namespace zorvek {
namespace {

TEST(SwitchReport, OneLinePerEntryKillEntriesFirst) {
  // Each kill holds the entry, the matched window's title, its id, and the outcome; a no_match
  // kill has an empty title and id 0.
  const SwitchReport report{jp("仕事"),
                            {{jp("メモ帳"), jp("無題 - メモ帳"), 7, CloseOutcome::closed},
                             {"Mail", "Mail - inbox", 8, CloseOutcome::still_open},
                             {"Term", "Terminal", 9, CloseOutcome::not_asked},
                             {"Calc", "", 0, CloseOutcome::no_match}},
                            {{"/a.txt", LaunchOutcome::opened},
                             {"/gone.txt", LaunchOutcome::missing},
                             {"/x", LaunchOutcome::failed},
                             {"/a.unknown", LaunchOutcome::no_application}}};
  const std::vector<std::string> expected = {
      jp("終了 メモ帳: 「無題 - メモ帳」を閉じました"),
      jp("終了 Mail: 「Mail - inbox」は閉じませんでした（開いたままです）"),
      jp("終了 Term: 「Terminal」は閉じる要求を受け付けないため、開いたままです"),
      jp("終了 Calc: 一致するウィンドウがありません"),
      jp("起動 /a.txt: 開きました"),
      jp("起動 /gone.txt: ファイルが見あたりません"),
      jp("起動 /x: 開けませんでした"),
      jp("起動 /a.unknown: 開けませんでした（開くアプリケーションが設定されていません）")};
  EXPECT_EQ(report_lines(report), expected);

  const ReportSummary summary = report_summary(report);
  // The environment name appears in the title, quoted.
  EXPECT_EQ(summary.title, jp("環境 「仕事」 への切り替え: 一部うまくいきませんでした"));
  // Only what did not go as asked; a window that was not open is what the entry asked for.
  EXPECT_EQ(summary.text, expected[1] + "\n" + expected[2] + "\n" + expected[5] + "\n" +
                              expected[6] + "\n" + expected[7]);
}

TEST(SwitchReport, ACleanSwitchHasNothingToSay) {
  const SwitchReport report{
      "a",
      {{"Mail", "Mail", 1, CloseOutcome::closed}, {"Calc", "", 0, CloseOutcome::no_match}},
      {{"/a.txt", LaunchOutcome::opened}}};
  // Closed and no_match kills with an opened launch all count as asked, so both parts of the
  // summary are empty, and an empty report yields no lines at all.
  EXPECT_TRUE(report.went_as_asked());
  EXPECT_TRUE(report_summary(report).title.empty());
  EXPECT_TRUE(report_summary(report).text.empty());
  EXPECT_TRUE(report_lines(SwitchReport{}).empty());
}

TEST(SwitchReport, ALogThatCouldNotBeWrittenIsTold) {
  // Every entry here went as asked, yet the failed log alone earns a title and makes up the whole
  // summary text.
  SwitchReport report{"a", {{"Mail", "Mail", 1, CloseOutcome::closed}}, {}};
  report.log_failed = true;
  const std::string line = jp("ログ: 作業フォルダーに今日のログファイルを書き込めませんでした");
  EXPECT_EQ(report_lines(report).back(), line);
  const ReportSummary summary = report_summary(report);
  EXPECT_FALSE(summary.title.empty());
  EXPECT_EQ(summary.text, line);
}

TEST(SwitchReport, WindowsOutOfReachAreNoMatchButToldWithTheReason) {
  SwitchReport report{
      "a",
      {{"X", "X - app", 1, CloseOutcome::closed}, {"Mail", "", 0, CloseOutcome::no_match}},
      {{"/a.txt", LaunchOutcome::opened}}};
  // This field alone makes went_as_asked false, though the only matched kill closed and the launch
  // opened.
  report.windows_unreachable = jp("デスクトップのウィンドウに手が届きません: 理由");
  EXPECT_FALSE(report.went_as_asked());
  const std::vector<std::string> lines = report_lines(report);
  const std::vector<std::string> expected = {
      jp("終了 X: 「X - app」を閉じました"),
      jp("終了 Mail: 確かめられませんでした（デスクトップのウィンドウに手が届きません）"),
      jp("起動 /a.txt: 開きました"),
      jp("ウィンドウ: デスクトップのウィンドウに手が届きません: 理由")};
  EXPECT_EQ(lines, expected);
  const ReportSummary summary = report_summary(report);
  EXPECT_FALSE(summary.title.empty());
  // The summary puts the reach line first, then the no_match kill it left unverified; the closed
  // kill and the opened launch are left out.
  EXPECT_EQ(summary.text, expected[3] + "\n" + expected[1]);
}

TEST(SwitchReport, EntriesLeftUnopenedByAnEndFromOutsideAreNamed) {
  // A launch the switch never reached because the program was ended from outside counts against
  // went_as_asked.
  const SwitchReport report{"a", {}, {{"/a.txt", LaunchOutcome::not_started}}};
  EXPECT_FALSE(report.went_as_asked());
  EXPECT_EQ(report_lines(report),
            std::vector<std::string>{
                jp("起動 /a.txt: 開きませんでした（Zorvek が外から終了させられたため）")});
}

}  // namespace
}  // namespace zorvek
