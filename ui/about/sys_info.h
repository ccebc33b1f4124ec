// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/about/registry.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class QWidget;

namespace gdx::ui {

// Flags as the rest of the program keeps them: true is -1, false is 0.
inline constexpr std::int16_t FlagTrue = -1;
inline constexpr std::int16_t FlagFalse = 0;

// The one message the System Info button has for every failure.
inline constexpr const char* SysInfoUnavailableText = "System Information Is Unavailable At This Time";

// The largest value GetKeyValue reads, in bytes; longer values are not read at all.
inline constexpr std::size_t KeyValueBufferSize = 1024;

// Raised when a value reports zero bytes: it has no last byte to test for a closing NUL.
class EmptyRegistryValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads value SubKeyRef of key KeyName under KeyRoot into KeyVal. Text values come back
// without their closing NUL, 32-bit numbers as decimal text; other types leave KeyVal as it
// was. Returns FlagTrue when the value was read, else FlagFalse with KeyVal emptied. Throws
// EmptyRegistryValue for a zero-byte value. An opened key is closed on every way out.
std::int16_t GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const QString& KeyName,
    const QString& SubKeyRef, QString& KeyVal);

// Everything StartSysInfo reaches outside the program through; tests give their own.
struct SysInfoPlatform {
    std::shared_ptr<Registry> registry;
    std::function<bool(const QString& path)> fileExists;
    std::function<bool(const QString& program)> startProgram;  // false: it did not start
    std::function<void(const QString& text)> showMessage;
};

// This platform's registry, file test and program starter; messages are shown in a box
// over messageParent with the application title as caption.
SysInfoPlatform LocalSysInfoPlatform(QWidget* messageParent);

// Starts the system information program named by the registry, or shows the one
// unavailable message when nothing could be started or any step failed.
void StartSysInfo(const SysInfoPlatform& platform);

}  // namespace gdx::ui
