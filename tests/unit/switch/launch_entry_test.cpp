/*
 * Tests launch_entry, which asks the shell to open an entry with the entry's folder as its working
 * folder and shows a message only when the shell reports the file not found. The fake shell
 * records each call and returns the result set for each file.
 */
#include "switch/launch_entry.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_prompts.h"
#include "platform/fake/fake_shell.h"

namespace zorvek {
namespace {

using Call = FakeShell::Call;

TEST(LaunchEntry, OpensInTheEntrysFolder) {
  FakeShell shell;
  FakePrompts prompts;
  // An entry in the system's own path syntax, and its folder.
#ifdef _WIN32
  const std::string entry = "C:\\Users\\u\\my docs\\a b.txt", folder = "C:\\Users\\u\\my docs";
#else
  const std::string entry = "/home/u/my docs/a b.txt", folder = "/home/u/my docs";
#endif
  launch_entry(shell, prompts, entry);
  // A bare file name has no folder part, so the shell gets an empty folder.
  launch_entry(shell, prompts, "notes.txt");
  EXPECT_EQ(shell.calls(), (std::vector<Call>{{entry, folder}, {"notes.txt", ""}}));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST(LaunchEntry, OnlyAMissingFileIsReported) {
  FakeShell shell;
  FakePrompts prompts;
  shell.set_result("/gone/x.txt", OpenResult::not_found);
  shell.set_result("/no/app.xyz", OpenResult::failed);

  // A failure other than not_found shows no prompt.
  launch_entry(shell, prompts, "/no/app.xyz");
  EXPECT_TRUE(prompts.shown().empty());

  launch_entry(shell, prompts, "/gone/x.txt");
  ASSERT_EQ(prompts.shown().size(), 1u);
  // It is a plain message prompt, and the text names the entry after a line break.
  EXPECT_EQ(prompts.shown()[0].kind, FakePrompts::Kind::message);
  // "ファイルが見あたらないんだけど．．．", a line break, then the entry on the second line.
  EXPECT_EQ(prompts.shown()[0].text,
            "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xa0\x82\xbd\x82\xe7\x82\xc8"
            "\x82\xa2\x82\xf1\x82\xbe\x82\xaf\x82\xc7\x81\x44\x81\x44\x81\x44\n/gone/x.txt");
}

}  // namespace
}  // namespace zorvek
