// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/sys_info.h"

#include "ui/shared/files/app_state.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <array>

namespace gdx::ui {

namespace {

const QString kToolsLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kMsinfoProgramName = QStringLiteral("MSINFO32.EXE");

// Closes the key however GetKeyValue is left, an exception included.
class OpenedKey {
public:
    OpenedKey(Registry& registry, RegistryKey key) : registry_(registry), key_(key) {}
    ~OpenedKey() { registry_.CloseKey(key_); }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    RegistryKey get() const { return key_; }

private:
    Registry& registry_;
    RegistryKey key_;
};

// Values are stored little-endian, whatever the machine's order.
std::uint32_t Number32At(const char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// The first path step 2 names: the folder read plus the program's file name.
QString ToolsLocationProgram(const QString& folder)
{
    return folder + QLatin1Char('/') + kMsinfoProgramName;
}

// Steps 1 and 2: true once a program has started. Registry errors escape as exceptions.
bool StartFromRegistry(const SysInfoPlatform& platform)
{
    QString path;
    if (GetKeyValue(*platform.registry, RegistryRoot::LocalMachine, kMsinfoKey, QStringLiteral("PATH"),
            path) == FlagTrue)
        return platform.startProgram(path);  // a failed start must not fall through to step 2
    if (GetKeyValue(*platform.registry, RegistryRoot::LocalMachine, kToolsLocationKey,
            QStringLiteral("MSINFO"), path) == FlagTrue) {
        const QString program = ToolsLocationProgram(path);
        if (platform.fileExists(program))
            return platform.startProgram(program);
    }
    return false;
}

}  // namespace

std::int16_t GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const QString& KeyName,
    const QString& SubKeyRef, QString& KeyVal)
{
    const std::optional<RegistryKey> key = registry.OpenKey(KeyRoot, KeyName);
    if (!key) {
        KeyVal.clear();
        return FlagFalse;
    }
    const OpenedKey opened(registry, *key);

    std::array<char, KeyValueBufferSize> buffer {};  // NUL-filled: short values read as closed
    RegistryValueInfo info;
    // A layer reporting more bytes than the buffer holds has not really read the value.
    if (!registry.QueryValue(opened.get(), SubKeyRef, buffer, info) || info.size > buffer.size()) {
        KeyVal.clear();
        return FlagFalse;
    }
    if (info.size == 0)
        throw EmptyRegistryValue("registry value " + SubKeyRef.toStdString() + " is empty");

    const std::size_t length = buffer[info.size - 1] == '\0' ? info.size - 1 : info.size;
    if (info.type == RegistryTypeText)
        KeyVal = QString::fromLocal8Bit(buffer.data(), static_cast<qsizetype>(length));
    else if (info.type == RegistryTypeNumber32)
        KeyVal = QString::number(Number32At(buffer.data()));
    return FlagTrue;
}

SysInfoPlatform LocalSysInfoPlatform(QWidget* messageParent)
{
    SysInfoPlatform platform;
    platform.registry = std::make_shared<LocalRegistry>();
    platform.fileExists = [](const QString& path) { return QFileInfo(path).isFile(); };
    // The path is started as it stands: no shell, no arguments taken out of the text.
    platform.startProgram = [](const QString& program) {
        return !program.isEmpty() && QProcess::startDetached(program, {});
    };
    platform.showMessage = [messageParent](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, MessageCaption(), text, QMessageBox::Ok, messageParent);
        box.exec();
    };
    return platform;
}

void StartSysInfo(const SysInfoPlatform& platform)
{
    bool started = false;
    try {
        started = StartFromRegistry(platform);
    } catch (...) {
        // Every failure, whatever raised it, ends in the same message below.
        started = false;
    }
    if (!started)
        platform.showMessage(QString::fromLatin1(SysInfoUnavailableText));
}

}  // namespace gdx::ui
