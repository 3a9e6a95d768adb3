// The file selector under a real X server: the dialog runs its own loop, so
// each test drives it from a chain of timers that the dialog's loop fires,
// with real XTest pointer and key events.
#include "support/field_ink.h"
#include "support/xfixture.h"
#include "support/modal_driver.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/List.h>
#include <X11/keysym.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/file_select.h"
#include "files/fault_dirs.h"
#include "files/replace_file.h"
#include "dialogs/dialog_utils.h"
#include "objects/program_exit.h"

namespace {

using kivo_test::Step;
using kivo_test::Viewable;

// Fixture for the tests in which the dialog blocks the caller: Choose_File does not return until
// the dialog ends, so a test passes its clicks and checks to Drive as steps and compares the
// recorded results afterwards. Widgets are looked up by name from top() each time, because the
// code under test creates them while a step is waiting.
class FileSelectGuiTest : public XFixture {
protected:
    // Fixes the shell's size. ClickEntry does not scroll, so the rows it clicks have to lie in the
    // visible part of the list. The array is static because the caller uses it after this method
    // has returned.
    String *FallbackResources() override {
        static String resources[] = {(String) "*fileShell.geometry: 200x400", NULL};
        return resources;
    }

    void SetUp() override {
        XFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before top() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // A shell takes its size from its managed child; without one it would have zero width and
        // height, which Xt refuses to realize.
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        // Makes top() the parent of the dialog's shell, which the lookups in W and
        // AcknowledgeError depend on.
        Set_Main_Shell(top());

        std::string pattern =
            (std::filesystem::temp_directory_path() / "kivo-fsel-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable, NUL-terminated
        // copy of the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(nullptr, mkdtemp(buffer.data()));
        // Set only once the directory exists; TearDown takes an empty dir_ to mean there is
        // nothing to remove.
        dir_ = buffer.data();
        // The names cover the ordering rules: two that differ in case, one with a leading dot and
        // one directory. kTopEntries has to match whatever is created here.
        Touch("Alpha");
        Touch("alpha.scn");
        Touch(".dot");
        ASSERT_EQ(0, mkdir((dir_ + "/beta").c_str(), 0700));
        std::ofstream(dir_ + "/beta/inner.scn") << "x";
    }

    // Undoes SetUp in an order that matters: the working directory is restored before dir_ is
    // deleted, since a test may have moved into it, and the main shell is cleared before the base
    // fixture tears down.
    void TearDown() override {
        if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
        Set_Main_Shell(NULL);
        Program_Exit_Reset();
        XFixture::TearDown();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // The temporary stream closes at the end of the statement, so the one-byte file is complete
    // when Touch returns. ChooseOpenFileOpensTheNameOrSaysWhyNot reads that byte back.
    void Touch(const std::string &name) { std::ofstream(dir_ + "/" + name) << "x"; }

    // Runs the steps from timers while body (a call that opens the dialog)
    // runs; fails the test when the steps did not all run or the dialog had
    // to be ended by force.
    void Drive(std::vector<Step> steps, const std::function<void()> &body) {
        // Copied into a local so that the callback captures the widget itself and not the fixture.
        Widget shell = top();
        kivo_test::ModalDriver driver(
            app(), [shell] { kivo_test::End_File_Dialogs(shell); }, 60, 250);
        driver.Run(std::move(steps), body);
    }

    // The dots are tight bindings, so every level between the form and the widget has to be
    // spelled out, as in "fileViewport.fileList". The result is NULL as long as no such widget
    // exists.
    Widget W(const char *name) {
        std::string path = std::string("fileShell.fileForm.") + name;
        return XtNameToWidget(top(), path.c_str());
    }
    Widget List() { return W("fileViewport.fileList"); }
    bool DialogUp() { return Viewable(W("fileText")) && Viewable(List()); }

    // The List widget hands out a pointer to its current array, not a copy. The strings are copied
    // at once, so a listing recorded in one step can still be compared after a later step has
    // changed directory.
    std::vector<std::string> Entries() {
        String *strings = NULL;
        int count = 0;
        XtVaGetValues(List(), XtNlist, &strings, XtNnumberStrings, &count, NULL);
        std::vector<std::string> out;
        for (int i = 0; i < count && strings; i++)
            out.push_back(strings[i] ? strings[i] : "(null)");
        return out;
    }
    std::string Text() {
        String s = NULL;
        XtVaGetValues(W("fileText"), XtNstring, &s, NULL);
        return s ? s : "";
    }
    std::string Label() {
        String s = NULL;
        XtVaGetValues(W("fileLabel"), XtNlabel, &s, NULL);
        return s ? s : "";
    }

    // Clicks the list row that shows entry; false when it is not listed.
    bool ClickEntry(const std::string &entry) {
        // The row is found from the entry's index in the current listing, so callers name a file
        // and need not know its position.
        std::vector<std::string> entries = Entries();
        int index = -1;
        for (size_t i = 0; i < entries.size(); i++)
            if (entries[i] == entry) index = (int)i;
        if (index < 0) return false;
        XFontStruct *font = NULL;
        Dimension internal_width = 0, internal_height = 0, row_spacing = 0;
        XtVaGetValues(List(), XtNfont, &font, XtNinternalWidth, &internal_width, XtNinternalHeight,
                      &internal_height, XtNrowSpacing, &row_spacing, NULL);
        if (!font) return false;
        // Same row height as the List widget uses: font ascent plus descent plus row spacing. The
        // click aims at the middle of the row. With a row of 15 and an internal height of 2, index
        // 4 gives y = 2 + 60 + 7 = 69. The x position stays in the first column, so this holds for
        // a one-column list.
        int row = font->max_bounds.ascent + font->max_bounds.descent + row_spacing;
        return kivo_test::Click(display(), XtWindow(List()), internal_width + 4,
                                internal_height + index * row + row / 2);
    }
    // Call it from a WhenUp step, when the button exists and has a window to click in.
    bool ClickButton(const char *name) {
        return kivo_test::Click(display(), XtWindow(W(name)), 5, 5);
    }
    // Keys go to the window under the pointer; moving there (not clicking)
    // keeps the insertion point at the end of the text.
    bool PointAtText() { return kivo_test::MoveTo(display(), XtWindow(W("fileText")), 3, 3); }

    // Steps that wait for the dialog, then act once.
    Step WhenUp(std::function<void()> act) {
        // Returning false leaves the step pending, to be tried again; true finishes it. The
        // closure holds act by value because the parameter is gone once WhenUp returns. An act
        // runs inside the dialog's own loop, which handles the resulting events only after the act
        // is over, so checking the effect of a click takes a further step.
        return [this, act]() {
            if (!DialogUp()) return false;
            act();
            return true;
        };
    }

    // Waits for the error popup, keeps its message and presses its button.
    Step AcknowledgeError(std::string *message) {
        // The string behind message has to outlive the Drive call, since it is written when the
        // popup appears.
        return [this, message]() {
            Widget ack = XtNameToWidget(top(), "Error.errDialog.Acknowledge");
            if (!Viewable(ack)) return false;
            String s = NULL;
            // Read before the click, which dismisses the popup that owns the label.
            XtVaGetValues(XtNameToWidget(top(), "Error.errDialog.label"), XtNlabel, &s, NULL);
            *message = s ? s : "";
            // EXPECT and not ASSERT: a fatal assertion returns void, which does not compile in a
            // lambda that returns bool.
            EXPECT_TRUE(kivo_test::Click(display(), XtWindow(ack), 4, 4));
            return true;
        };
    }

    std::string dir_;
    // Stays empty unless a test changes the working directory; TearDown changes back only when it
    // is set.
    std::string old_cwd_;
};

// The listing of dir_ as SetUp leaves it: the two special entries, then byte order, in which '.'
// sorts before letters and 'A' before 'a'. Directories carry a trailing slash.
const std::vector<std::string> kTopEntries = {"./", "../", ".dot", "Alpha", "alpha.scn", "beta/"};

// The proposed name "scene" does not exist; only its directory part has to, because that is what
// gets listed.
TEST_F(FileSelectGuiTest, ListsTheDirectoryOfAnAbsoluteNameAndAPickedFileIsReturned) {
    std::vector<std::string> entries;
    std::string text, label, after_pick, title;
    bool transient = false;
    Widget parent = NULL;
    long drawn = -1;
    char *chosen = NULL;
    // The first step records everything before it clicks, since the pick changes the text. Reading
    // the text back waits for the second step, when the dialog has handled the click.
    Drive({WhenUp([&] {
               entries = Entries();
               text = Text();
               label = Label();
               Widget shell = XtNameToWidget(top(), "fileShell");
               transient = XtIsTransientShell(shell);
               parent = XtParent(shell);
               String t = NULL;
               XtVaGetValues(shell, XtNtitle, &t, NULL);
               title = t ? t : "";
               // Counts black pixels in the list's top left corner, because the resource values
               // alone would not show that the rows were drawn. The initial -1 fails the check
               // below if the step never ran.
               drawn =
                   CountPixels(XtWindow(List()), 0, 0, 60, 40, BlackPixelOfScreen(XtScreen(top())));
               EXPECT_TRUE(ClickEntry("alpha.scn"));
           }),
           WhenUp([&] {
               after_pick = Text();
               EXPECT_TRUE(ClickButton("fileDone"));
           })},
          [&] { chosen = Choose_File((dir_ + "/scene").c_str(), "Load Filename:"); });

    EXPECT_EQ(kTopEntries, entries);
    EXPECT_EQ(dir_ + "/scene", text);
    EXPECT_EQ("Load Filename:", label);
    EXPECT_EQ("File Select", title);
    EXPECT_TRUE(transient);
    EXPECT_EQ(top(), parent);
    EXPECT_GT(drawn, 0) << "the list shows no text";
    EXPECT_EQ(dir_ + "/alpha.scn", after_pick);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(dir_ + "/alpha.scn", std::string(chosen));
    EXPECT_FALSE(Viewable(XtNameToWidget(top(), "fileShell")));
    // The returned name is a heap string that belongs to the caller.
    free(chosen);
}

TEST_F(FileSelectGuiTest, DirectoriesAreEnteredAndLeftAndTheDirectorySurvivesARun) {
    std::vector<std::string> in_beta, back_up, second_run;
    std::string text_in_beta, text_up, second_text;
    char *chosen = NULL;
    // Each click on a directory replaces both the listing and the text, so the following step can
    // tell from them where the dialog now is. The last step ends the run with Return in the text
    // field in place of the "fileDone" button.
    Drive({WhenUp([&] { EXPECT_TRUE(ClickEntry("beta/")); }), WhenUp([&] {
               in_beta = Entries();
               text_in_beta = Text();
               EXPECT_TRUE(ClickEntry("../"));
           }),
           WhenUp([&] {
               back_up = Entries();
               text_up = Text();
               EXPECT_TRUE(ClickEntry("beta/"));
           }),
           WhenUp([&] { EXPECT_TRUE(ClickEntry("inner.scn")); }), WhenUp([&] {
               EXPECT_TRUE(PointAtText() && kivo_test::PressKey(display(), XK_Return));
           })},
          [&] { chosen = Choose_File((dir_ + "/x").c_str(), "Merge Filename:"); });

    EXPECT_EQ((std::vector<std::string>{"./", "../", "inner.scn"}), in_beta);
    EXPECT_EQ(dir_ + "/beta/", text_in_beta);
    EXPECT_EQ(kTopEntries, back_up);
    // Going up from beta yields the parent's plain path with a trailing slash, not a path ending
    // in "beta/../".
    EXPECT_EQ(dir_ + "/", text_up);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(dir_ + "/beta/inner.scn", std::string(chosen));
    free(chosen);

    // A relative name: the text starts from the working directory, but the
    // list stays in the directory the last run moved into.
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    // Saved before the chdir, so TearDown can go back even if a later assertion ends the test
    // early.
    old_cwd_ = cwd;
    ASSERT_EQ(0, chdir(dir_.c_str()));
    Drive({WhenUp([&] {
              second_run = Entries();
              second_text = Text();
              EXPECT_TRUE(ClickButton("fileCancel"));
          })},
          [&] { chosen = Choose_File("rel.scn", "Save to:"); });
    // chosen still holds the freed pointer of the first run, so NULL here can only come from the
    // second call.
    EXPECT_EQ(nullptr, chosen);
    EXPECT_EQ((std::vector<std::string>{"./", "../", "inner.scn"}), second_run);
    // Asked again and not taken from dir_: getcwd reports the path with symbolic links resolved,
    // which may be spelled differently from the temporary directory's name.
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    EXPECT_EQ(std::string(here) + "/rel.scn", second_text);
}

TEST_F(FileSelectGuiTest, ATypedNewNameIsTakenButADirectoryNameIsRefused) {
    bool up_after_directory = false;
    std::string refused_text;
    char *chosen = NULL;
    // The insertion point is at the end of the proposed text, so typing "beta" after the directory
    // and its slash names the subdirectory, and the newline acts as Return.
    Drive({WhenUp([&] { EXPECT_TRUE(PointAtText() && kivo_test::TypeText(display(), "beta\n")); }),
           WhenUp([&] {
               // Still up: "Done" on a directory only rings the bell.
               up_after_directory = true;
               refused_text = Text();
               // Appended to the refused "beta", which gives "beta2.scn", a name that does not
               // exist and is accepted.
               EXPECT_TRUE(PointAtText() && kivo_test::TypeText(display(), "2.scn"));
           }),
           WhenUp([&] { EXPECT_TRUE(kivo_test::PressKey(display(), XK_Return)); })},
          [&] { chosen = Choose_File((dir_ + "/").c_str(), "Save to:"); });

    EXPECT_TRUE(up_after_directory);
    EXPECT_EQ(dir_ + "/beta", refused_text);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(dir_ + "/beta2.scn", std::string(chosen));
    free(chosen);
}

TEST_F(FileSelectGuiTest, ANameLongerThanTheFieldIsRefusedPastItsEnd) {
    // More characters than the field can hold even if it were empty, so some are refused whatever
    // the length of the temporary directory's path.
    std::string typed(FILE_NAME_LENGTH + 40, 'q');
    std::string shown;
    char *chosen = NULL;
    Drive({WhenUp([&] {
               EXPECT_TRUE(PointAtText() && kivo_test::TypeText(display(), typed.c_str()));
           }),
           WhenUp([&] {
               shown = Text();
               EXPECT_TRUE(PointAtText() && kivo_test::PressKey(display(), XK_Return));
           })},
          [&] { chosen = Choose_File((dir_ + "/").c_str(), "Save to:"); });

    std::string prefix = dir_ + "/";
    // The directory and its slash use up part of the limit. With a prefix of 22 characters,
    // FILE_NAME_LENGTH - 22 of the typed ones fit and the other 62 are dropped.
    std::string want = prefix + typed.substr(0, FILE_NAME_LENGTH - prefix.size());
    EXPECT_EQ(want, shown);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(want, std::string(chosen));
    EXPECT_EQ(static_cast<size_t>(FILE_NAME_LENGTH), strlen(chosen));
    free(chosen);
}

TEST_F(FileSelectGuiTest, CancelReturnsNothingFromBothEntryPoints) {
    // A non-null start value, so that the NULL expected below has to come from the call.
    char *chosen = (char *)"untouched";
    Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileCancel")); })},
          [&] { chosen = Choose_File(NULL, "Load Filename:"); });
    EXPECT_EQ(nullptr, chosen);

    char sentinel[] = "untouched";
    char *name = sentinel;
    // A marker that is only compared and never dereferenced; it shows that the call really
    // returned NULL.
    FILE *file = (FILE *)1;
    Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileCancel")); })}, [&] {
        file = Choose_Open_File((dir_ + "/Alpha").c_str(), "Wireframe File:", "r", &name);
    });
    EXPECT_EQ(nullptr, file);
    // Compares addresses, not characters: on cancel the caller's name pointer must be left as it
    // was, so there is nothing to free.
    EXPECT_EQ(sentinel, name);
}

TEST_F(FileSelectGuiTest, ChooseOpenFileOpensTheNameOrSaysWhyNot) {
    char *name = NULL;
    FILE *file = NULL;
    // Accepts the proposed name unchanged, with no pick and no typing.
    Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileDone")); })}, [&] {
        file = Choose_Open_File((dir_ + "/Alpha").c_str(), "Wireframe File:", "r", &name);
    });
    ASSERT_NE(nullptr, file);
    EXPECT_EQ('x', fgetc(file));
    fclose(file);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(dir_ + "/Alpha", std::string(name));
    free(name);
    // Cleared so that the check after the failing call proves that call stored a name of its own.
    name = NULL;

    // A file that cannot be opened: the name is kept and the error shown in
    // an "Error" popup.
    std::string message;
    Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileDone")); }), AcknowledgeError(&message)}, [&] {
        file = Choose_Open_File((dir_ + "/absent.off").c_str(), "Wireframe File:", "r", &name);
    });
    EXPECT_EQ(nullptr, file);
    EXPECT_EQ(strerror(ENOENT), message);
    // Unlike after a cancel, a name is stored even though no file was opened, so the caller has to
    // free it in this case too.
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(dir_ + "/absent.off", std::string(name));
    free(name);
}

TEST_F(FileSelectGuiTest, ChoosingAFileToWriteLeavesItAloneUntilTheWriteIsComplete) {
    // An export's file: the old contents stay until the stream is closed
    // after a complete write; an abandoned write leaves them as they were.
    std::ofstream(dir_ + "/old.pov") << "old contents\n";
    // The abandoned write comes first, so the second pass still starts from the old contents.
    for (int complete : {0, 1}) {
        char *name = NULL;
        FILE *file = NULL;
        Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileDone")); })}, [&] {
            file = Choose_Open_File((dir_ + "/old.pov").c_str(), "Export to:", "w", &name);
        });
        ASSERT_NE(nullptr, file);
        fputs("new contents\n", file);
        // Pushes the bytes out of the stdio buffer. Without this, the old contents could still be
        // seen merely because nothing had been written yet.
        fflush(file);
        EXPECT_EQ(File_Bytes(dir_ + "/old.pov"), "old contents\n");
        // Ends the stream in place of fclose. The flag decides whether the new contents take over
        // the name, and the result equals the flag in both cases: 0 when abandoned, 1 when
        // replaced.
        EXPECT_EQ(complete, Replace_File_Close(file, complete));
        EXPECT_EQ(File_Bytes(dir_ + "/old.pov"), complete ? "new contents\n" : "old contents\n");
        free(name);
    }

    // A directory that cannot be written: the error popup says why.
    KIVO_FAULT_DIR(ro, "read-only", "kept.pov", "kept\n");
    char *name = NULL;
    FILE *file = NULL;
    std::string message;
    Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileDone")); }), AcknowledgeError(&message)}, [&] {
        file = Choose_Open_File((ro.Path() + "/kept.pov").c_str(), "Export to:", "w", &name);
    });
    EXPECT_EQ(nullptr, file);
    EXPECT_EQ(strerror(EROFS), message);
    EXPECT_EQ(File_Bytes(ro.Path() + "/kept.pov"), "kept\n");
    // The failed attempt must not leave an extra file beside the original.
    EXPECT_EQ(Directory_Entries(ro.Path()), std::vector<std::string>{"kept.pov"});
    free(name);
}

TEST_F(FileSelectGuiTest, TheRootListsItselfAgainForDotDot) {
    std::vector<std::string> first, after;
    std::string text, after_text;
    // Going up from the root has nowhere to go, so the same listing must come back and the text
    // must shrink to "/".
    Drive({WhenUp([&] {
               first = Entries();
               text = Text();
               EXPECT_TRUE(ClickEntry("../"));
           }),
           WhenUp([&] {
               after = Entries();
               after_text = Text();
               EXPECT_TRUE(ClickButton("fileCancel"));
           })},
          [&] { EXPECT_EQ(nullptr, Choose_File("/scene", "Load Filename:")); });
    // Fatal, because the next two checks index the vector.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ("./", first[0]);
    EXPECT_EQ("../", first[1]);
    // Relies on the machine having a /tmp directory, a sign that the real root was listed.
    EXPECT_NE(first.end(), std::find(first.begin(), first.end(), "tmp/"));
    EXPECT_EQ("/scene", text);
    EXPECT_EQ(first, after);
    EXPECT_EQ("/", after_text);
}

TEST_F(FileSelectGuiTest, AVanishedDirectoryKeepsTheListingAndSaysWhy) {
    ASSERT_EQ(0, mkdir((dir_ + "/gone").c_str(), 0700));
    std::vector<std::string> before, after;
    std::string message;
    Drive({WhenUp([&] {
               before = Entries();
               // Removed only after the listing is on screen, so the row can still be clicked
               // although its directory is gone. A failing ASSERT here leaves just this lambda,
               // and the step still counts as done.
               ASSERT_EQ(0, rmdir((dir_ + "/gone").c_str()));
               EXPECT_TRUE(ClickEntry("gone/"));
           }),
           AcknowledgeError(&message), WhenUp([&] {
               after = Entries();
               // Still in the old directory: a pick there works as before.
               EXPECT_TRUE(ClickEntry("Alpha"));
           }),
           WhenUp([&] { EXPECT_TRUE(ClickButton("fileDone")); })},
          [&] {
              char *chosen = Choose_File((dir_ + "/x").c_str(), "Load Filename:");
              ASSERT_NE(nullptr, chosen);
              EXPECT_EQ(dir_ + "/Alpha", std::string(chosen));
              free(chosen);
          });
    EXPECT_EQ(strerror(ENOENT), message);
    EXPECT_EQ(before, after);
    // The stale row stays, because the failed read leaves the whole listing as it was.
    EXPECT_NE(before.end(), std::find(before.begin(), before.end(), "gone/"));
}

TEST_F(FileSelectGuiTest, AnInitialNameInAMissingDirectoryKeepsTheDirectoryListed) {
    // The listed directory outlives a run, so this cancelled one sets it to dir_ for the run below
    // to fall back on.
    Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileCancel")); })},
          [&] { EXPECT_EQ(nullptr, Choose_File((dir_ + "/x").c_str(), "Save to:")); });

    std::string message, text;
    std::vector<std::string> entries;
    char *chosen = NULL;
    // The error comes up as the dialog opens, before any click, so it has to be acknowledged
    // first.
    Drive({AcknowledgeError(&message), WhenUp([&] {
               entries = Entries();
               text = Text();
               EXPECT_TRUE(ClickEntry("Alpha"));
           }),
           WhenUp([&] { EXPECT_TRUE(ClickButton("fileDone")); })},
          [&] { chosen = Choose_File((dir_ + "/missing/x").c_str(), "Save to:"); });
    EXPECT_EQ(strerror(ENOENT), message);
    EXPECT_EQ(kTopEntries, entries);
    // The text keeps the proposed name although its directory cannot be listed. The pick that
    // follows is joined to the listed directory, not to the one in the text.
    EXPECT_EQ(dir_ + "/missing/x", text);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(dir_ + "/Alpha", std::string(chosen));
    free(chosen);
}

TEST_F(FileSelectGuiTest, APickThatWouldOverflowTheFieldIsRefused) {
    // A directory whose path nearly fills the field, holding one short and
    // one long name: the long one does not fit after the directory.
    std::string deep = dir_ + "/" + std::string(FILE_NAME_LENGTH - 10 - dir_.size() - 1, 'd');
    // Ten characters below the limit. A slash and "s" bring the path to FILE_NAME_LENGTH - 8,
    // which fits; a slash and the 20-character name would bring it to FILE_NAME_LENGTH + 11.
    ASSERT_EQ(static_cast<size_t>(FILE_NAME_LENGTH - 10), deep.size());
    ASSERT_EQ(0, mkdir(deep.c_str(), 0700));
    std::ofstream(deep + "/s") << "x";
    std::ofstream(deep + "/a_name_of_twenty_one") << "x";

    std::string after_long, after_short;
    char *chosen = NULL;
    Drive({WhenUp([&] { EXPECT_TRUE(ClickEntry("a_name_of_twenty_one")); }), WhenUp([&] {
               after_long = Text();
               EXPECT_TRUE(ClickEntry("s"));
           }),
           WhenUp([&] {
               after_short = Text();
               EXPECT_TRUE(ClickButton("fileDone"));
           })},
          [&] { chosen = Choose_File((deep + "/x").c_str(), "Load Filename:"); });
    // The refused pick leaves the text as it was and is not cut to a shorter name, which could be
    // a different file.
    EXPECT_EQ(deep + "/x", after_long);
    EXPECT_EQ(deep + "/s", after_short);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(deep + "/s", std::string(chosen));
    free(chosen);
}

// The name field draws the name it opens with and what replaces it.
TEST_F(FileSelectGuiTest, TheNameFieldShowsItsText) {
    long opened = -1;
    char *chosen = NULL;
    Drive({WhenUp([&] {
              // Measured before the next call replaces the text, so it counts the ink of the
              // proposed name alone.
              opened = kivo_test::InkOf(W("fileText")).pixels;
              kivo_test::ExpectFieldShowsText(app(), W("fileText"), "a.scn", "beta/other.scn");
              EXPECT_TRUE(ClickButton("fileCancel"));
          })},
          [&] { chosen = Choose_File((dir_ + "/scene").c_str(), "Save Filename:"); });
    EXPECT_GT(opened, 0) << "the proposed name is not drawn";
    EXPECT_EQ(nullptr, chosen);
    free(chosen);
}

}  // namespace
