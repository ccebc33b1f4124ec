// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/about/registry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace gdx::ui::test {

// A registry held in memory that records what is done to it, so that tests can see which
// keys were opened and whether every opened key was closed again.
class FakeRegistry final : public Registry {
public:
    struct Value {
        std::uint32_t type = RegistryTypeText;
        QByteArray data;
        bool throwOnQuery = false;   // the layer itself fails with an exception
        bool misreportSize = false;  // succeeds but claims more bytes than the buffer holds
    };

    // Stores a value under LocalMachine; key and value names as the caller spells them.
    void Set(const QString& keyPath, const QString& valueName, Value value);

    std::optional<RegistryKey> OpenKey(RegistryRoot root, const QString& keyPath) override;
    bool QueryValue(
        RegistryKey key, const QString& valueName, std::span<char> buffer, RegistryValueInfo& info) override;
    void CloseKey(RegistryKey key) override;

    QStringList openedKeys;  // every successful open, in order
    QStringList queried;     // "key|value" for every query, in order
    int stillOpen = 0;       // opened and not yet closed
    int strayCloses = 0;     // closes of handles that were not open
    std::size_t lastBufferSize = 0;
    bool lastBufferWasClear = false;  // every byte NUL when the query came in

private:
    QMap<QString, QMap<QString, Value>> keys_;
    QMap<RegistryKey, QString> handles_;
    RegistryKey nextHandle_ = 100;
};

}  // namespace gdx::ui::test
