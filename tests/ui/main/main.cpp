// SPDX-License-Identifier: GPL-3.0-or-later
// One binary for the main window's tests; each group is a Qt Test class of its own.
#include <QApplication>

namespace gdx::ui::test {
// Runs the test groups one after another in a single process and folds their results into one exit
// code. The groups are declared by hand, so a new one needs both a declaration and a place in
// main's list.
int RunWindowTests(int argc, char** argv);
int RunEditingTests(int argc, char** argv);
int RunFilesTests(int argc, char** argv);
int RunCalcFontTests(int argc, char** argv);
int RunDropAndKeysTests(int argc, char** argv);
int RunAccessibilityTests(int argc, char** argv);
int RunCalcFileOpenTests(int argc, char** argv);
int RunReplacedMarksTests(int argc, char** argv);
int RunSaveNamesTests(int argc, char** argv);
int RunMarkEditsTests(int argc, char** argv);
int RunLinesTests(int argc, char** argv);
int RunReflowOpenTests(int argc, char** argv);
}  // namespace gdx::ui::test

int main(int argc, char* argv[])
{
    // Comes before the groups, since widgets cannot be created without it.
    QApplication app(argc, argv);
    using namespace gdx::ui::test;
    // Counts groups, not tests: one returning 3 adds 1, and the rest still run.
    int failed = 0;
    for (auto run : {RunWindowTests, RunEditingTests, RunFilesTests, RunCalcFontTests, RunDropAndKeysTests,
             RunAccessibilityTests, RunCalcFileOpenTests, RunReplacedMarksTests, RunSaveNamesTests,
             RunMarkEditsTests, RunLinesTests, RunReflowOpenTests})
        failed += run(argc, argv) != 0;
    return failed == 0 ? 0 : 1;
}
