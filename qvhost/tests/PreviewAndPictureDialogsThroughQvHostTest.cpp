// The print preview's script runs whole through the module: every
// expectation of its form holds, its pictures of the page at each zoom and
// after each drag match the references in tests/data
// (QV_REGENERATE_REFERENCES=1 rewrites them), and the page printed from it
// is the page shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/WinInput.h"
#include "qvhost/tests/ScriptTestSupport.h"

namespace {

class PreviewDialogScripts : public ScriptTest {
 protected:
  void RunScript(const std::string& name) { RunScriptIn(ScriptWithReferences(name), folder); }
};

TEST_F(PreviewDialogScripts, PrintPreview) { RunScript("dialogs-preview.qvs"); }

// A preview run leaves nothing behind: its windows' input contexts go with
// them (the first run leaves the form's, whose area takes the focus back).
TEST_F(PreviewDialogScripts, ARunLeavesNoInputContextBehind) {
  const std::string preview = "form mvPrintPreview cancel butCancel\ncommand 113 area a long 107\n";
  RunOk("set name \"Qvbase\"\nset version 0x670\nstart -1\nform f 20 40 420 300\n"
        "area a create form at f 10 10 400 280\nclick 100 100\n" + preview);
  const size_t before = CountHeadlessInputContexts();
  RunOk(preview);
  EXPECT_EQ(CountHeadlessInputContexts(), before);
}

// A drag line names a user area and four points; anything else stops the
// script at that line.
TEST_F(PreviewDialogScripts, DragLineIsStrict) {
  const char* const kBad[] = {
      "form mvPrintPreview drag usrPreview 1 2 3\n",
      "form mvPrintPreview drag usrPreview 1 2 3 4 5\n",
      "form mvPrintPreview drag usrPreview 1 2 3 x\n",
      "form mvPrintPreview drag usrPreview 1 2 3 40000\n",
  };
  for (const char* line : kBad) {
    const ScriptRunner::Outcome outcome = Run(line);
    EXPECT_FALSE(outcome.ok()) << line;
    EXPECT_NE(outcome.error.find("line 1"), std::string::npos) << line << outcome.error;
  }
}

}  // namespace

namespace {

TEST_F(PreviewDialogScripts, PastePicture) { RunScript("dialogs-picture.qvs"); }

}  // namespace
