// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

int RunGetKeyValueTests(int argc, char** argv);
int RunSysInfoTests(int argc, char** argv);
int RunLocalRegistryTests(int argc, char** argv);
int RunAboutBoxTests(int argc, char** argv);

// One binary for the About box area; each test class reports on its own.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    for (auto run : {RunGetKeyValueTests, RunSysInfoTests, RunLocalRegistryTests, RunAboutBoxTests})
        failures += run(argc, argv);
    return failures == 0 ? 0 : 1;
}
