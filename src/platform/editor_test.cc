/*
 * Runs small shell scripts as the editor and checks how their end is reported and which process
 * each signal reaches. The scripts leave what they saw in files of the scratch directory, which
 * the tests read after run_editor returns. Signals are sent by the scripts themselves to $PPID,
 * which is the test process because the editor replaces the shell that was forked.
 */
#include "platform/editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "run_tarvo.h"

namespace {

using platform::editor_end;

TEST(Editor, ThePathIsAPositionalParameterNeverShellText) {
  const std::vector<std::string> words =
      platform::editor_words("code --wait", "/tmp/a b;$(x).json");
  // Inside the -c text the blank, the ";" and "$(x)" would be shell syntax; as the word after "sh"
  // they arrive as $1 unchanged.
  EXPECT_EQ(words, (std::vector<std::string>{"/bin/sh", "-c",
                                             "exec code --wait \"$@\"", "sh",
                                             "/tmp/a b;$(x).json"}));
}

// Each test has its own directory, but script rewrites the same file "editor" at every call, so
// only the latest script can be run.
class RunEditor : public ::testing::Test {
 protected:
  // An editor script: its body runs with the file as $1.
  std::string script(const std::string& body) {
    dir.write("editor", "#!/bin/sh\n" + body + "\n");
    EXPECT_EQ(chmod(dir.file("editor").c_str(), 0755), 0);
    return dir.file("editor");
  }
  scratch_dir dir;
};

TEST_F(RunEditor, ArgumentsReachItAndItsEndIsTold) {
  // The command's own words, then the path, which holds a blank and a
  // quote and is never read by the shell.
  const std::string editor = script(
      "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n"
      "echo edited > \"$3\"\nexit 0");
  dir.write("it's a file.json", "text");
  const std::string file = dir.file("it's a file.json");
  editor_end end = platform::run_editor(editor + " -u NONE", file);
  EXPECT_EQ(end.how, editor_end::kind::exited);
  EXPECT_EQ(end.value, 0);
  // "-u" and "NONE" are $1 and $2, which makes the file $3 in this script.
  EXPECT_EQ(dir.read("args"), "-u|NONE|" + file + "|");
  EXPECT_EQ(dir.read("it's a file.json"), "edited\n");

  end = platform::run_editor(script("exit 3"), file);
  EXPECT_EQ(end.how, editor_end::kind::exited);
  EXPECT_EQ(end.value, 3);
  end = platform::run_editor(script("kill -KILL $$"), file);
  EXPECT_EQ(end.how, editor_end::kind::killed);
  EXPECT_EQ(end.value, SIGKILL);
  // The fork succeeds and it is the shell that fails to find the command, so this is an exit with
  // 127, not cannot_start.
  end = platform::run_editor(dir.file("no-such-editor"), file);
  EXPECT_EQ(end.how, editor_end::kind::exited);
  EXPECT_EQ(end.value, 127);
}

TEST_F(RunEditor, CtrlCReachesTheEditorAlone) {
  // The editor is the shell's process (exec): its parent is this one.
  const std::string editor = script(
      "kill -INT $PPID; kill -QUIT $PPID; echo survived > \"$1\"; "
      "kill -INT $$; exit 0");
  dir.write("f.json", "");
  // The first two signals are ignored here while the wait lasts; the third ends the script before
  // its "exit 0".
  const editor_end end = platform::run_editor(editor, dir.file("f.json"));
  EXPECT_EQ(end.how, editor_end::kind::killed);
  EXPECT_EQ(end.value, SIGINT) << "the editor gets SIGINT's default action";
  EXPECT_EQ(dir.read("f.json"), "survived\n");
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "and tarvo gets its own back";
}

TEST_F(RunEditor, SigtermEndsTheWaitAndLeavesTheEditorRunning) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    // The process id is written before the signal goes out, because the wait may end as soon as it
    // comes. The exec keeps that id for the sleep.
    const std::string editor =
        script("echo $$ > \"$1\"; kill -" + std::to_string(signal) +
               " $PPID; exec sleep 30");
    dir.write("f.json", "");
    const editor_end end = platform::run_editor(editor, dir.file("f.json"));
    EXPECT_EQ(end.how, editor_end::kind::interrupted);
    EXPECT_EQ(end.value, signal);
    const pid_t pid = std::stoi(dir.read("f.json"));
    // Signal 0 delivers nothing and only asks whether the process can be signalled.
    EXPECT_EQ(kill(pid, 0), 0) << "the editor is left to end on its own";
    kill(pid, SIGKILL);
    // An interrupted run returns without having reaped the editor, so the test must do it.
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace
