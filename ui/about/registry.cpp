// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/registry.h"

#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <array>

namespace gdx::ui {

namespace {

const QString kPathValue = QStringLiteral("PATH");
constexpr RegistryKey kMsinfoHandle = 1;

// Real desktop programs that show what the machine is made of, the closest thing this
// platform has to a system information tool.
constexpr std::array<const char*, 5> kSystemInfoPrograms = {
    "hardinfo2", "hardinfo", "kinfocenter", "cpu-x", "gnome-system-monitor"};

QString FirstSystemInfoProgram()
{
    for (const char* name : kSystemInfoPrograms) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

}  // namespace

std::span<const char* const> SystemInfoPrograms()
{
    return kSystemInfoPrograms;
}

std::optional<RegistryKey> LocalRegistry::OpenKey(RegistryRoot root, const QString& keyPath)
{
    if (root == RegistryRoot::LocalMachine && keyPath.compare(kMsinfoKey, Qt::CaseInsensitive) == 0)
        return kMsinfoHandle;
    return std::nullopt;
}

bool LocalRegistry::QueryValue(
    RegistryKey key, const QString& valueName, std::span<char> buffer, RegistryValueInfo& info)
{
    if (key != kMsinfoHandle || valueName.compare(kPathValue, Qt::CaseInsensitive) != 0)
        return false;
    const QString program = FirstSystemInfoProgram();
    if (program.isEmpty())
        return false;
    // Stored the way text values usually are: the path's bytes and a closing NUL.
    QByteArray data = QFile::encodeName(program);
    data.append('\0');
    if (static_cast<std::size_t>(data.size()) > buffer.size())
        return false;
    std::copy(data.cbegin(), data.cend(), buffer.begin());
    info = {RegistryTypeText, static_cast<std::uint32_t>(data.size())};
    return true;
}

void LocalRegistry::CloseKey(RegistryKey)
{
    // Nothing is held open: the only key is answered from PATH at query time.
}

}  // namespace gdx::ui
