// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

int RunForm2RunTests(int argc, char** argv);
int RunForm2OutputTests(int argc, char** argv);
int RunQtFitHostTests(int argc, char** argv);
int RunProcessMemoryTests(int argc, char** argv);
namespace gdx::ui::test {
int RunForm2BookTests(int argc, char** argv);
int RunForm2NamesTests(int argc, char** argv);
}  // namespace gdx::ui::test

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    failures += RunForm2RunTests(argc, argv);
    failures += RunForm2OutputTests(argc, argv);
    failures += RunQtFitHostTests(argc, argv);
    failures += RunProcessMemoryTests(argc, argv);
    failures += gdx::ui::test::RunForm2BookTests(argc, argv);
    failures += gdx::ui::test::RunForm2NamesTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
