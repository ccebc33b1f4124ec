// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/calc_vars_file.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/ti_libraries.h"

namespace gdx::fmt {

namespace {

// What the link software shows as the file's comment; fixed so that the same book always
// gives the same bytes.
constexpr char kComment[] = "Glimmerdex book";

struct ContentDeleter {
    void operator()(FileContent* content) const { tifiles_content_delete_regular(content); }
};
using ContentPtr = std::unique_ptr<FileContent, ContentDeleter>;

QString InvalidName(const QString& what, const QString& name)
{
    return QStringLiteral("\"%1\" is not a valid %2 name (1 to 8 characters a-z, 0-9 and _, "
                          "starting with a letter)").arg(name, what);
}

QString Checked(const std::vector<CalcVar>& vars, const QString& folder)
{
    if (vars.empty())
        return QStringLiteral("a calculator file needs at least one variable");
    if (!IsValidVarName(folder))
        return InvalidName(QStringLiteral("folder"), folder);
    for (std::size_t i = 0; i < vars.size(); ++i) {
        if (!IsValidVarName(vars[i].name))
            return InvalidName(QStringLiteral("variable"), vars[i].name);
        if (vars[i].data.size() < 3 || vars[i].data.size() > 0xFFFF + 2)
            return QStringLiteral("the variable %1 has no room for its %2 bytes")
                .arg(vars[i].name).arg(vars[i].data.size());
        for (std::size_t j = 0; j < i; ++j)
            if (vars[j].name == vars[i].name)
                return QStringLiteral("two variables are named %1").arg(vars[i].name);
    }
    return {};
}

ContentPtr MakeContent(CalcModel model, const std::vector<CalcVar>& vars, const QString& folder)
{
    ContentPtr content(tifiles_content_create_regular(model == CalcModel::TI89 ? CALC_TI89 : CALC_TI92P));
    if (!content)
        return nullptr;
    const QByteArray folderBytes = folder.toLatin1();
    std::strncpy(content->comment, kComment, sizeof content->comment - 1);
    std::strncpy(content->default_folder, folderBytes.constData(), FLDNAME_MAX - 1);
    for (const CalcVar& var : vars) {
        const auto size = static_cast<std::uint32_t>(var.data.size());
        VarEntry* entry = tifiles_ve_create_alloc_data(size);
        if (!entry)
            return nullptr;
        std::memcpy(entry->data, var.data.data(), size);
        entry->size = size;
        entry->type = var.type;
        entry->attr = ATTRB_NONE;
        std::strncpy(entry->folder, folderBytes.constData(), FLDNAME_MAX - 1);
        std::strncpy(entry->name, var.name.toLatin1().constData(), VARNAME_MAX - 1);
        if (tifiles_content_add_entry(content.get(), entry) < 0) {
            tifiles_ve_delete(entry);
            return nullptr;
        }
    }
    return content;
}

bool FromLibraryModel(::CalcModel model, CalcModel& out)
{
    switch (model) {
    case CALC_TI89:
    case CALC_TI89T:
        out = CalcModel::TI89;
        return true;
    case CALC_TI92P:
    case CALC_V200:
        out = CalcModel::TI92Plus;
        return true;
    default:
        return false;
    }
}

}  // namespace

QString PicFileSuffix(CalcModel model)
{
    return model == CalcModel::TI89 ? QStringLiteral("89i") : QStringLiteral("9xi");
}

QString GroupFileSuffix(CalcModel model)
{
    return model == CalcModel::TI89 ? QStringLiteral("89g") : QStringLiteral("9xg");
}

CalcVarsBytes BuildCalcVarsFile(CalcModel model, const std::vector<CalcVar>& vars, const QString& folder)
{
    CalcVarsBytes out;
    out.error = Checked(vars, folder);
    if (!out.error.isEmpty())
        return out;
    InitTiLibraries();
    ContentPtr content = MakeContent(model, vars, folder);
    if (!content)
        out.error = QStringLiteral("out of memory while building the calculator file");
    else
        out.error = LibraryFileBytes(content.get(), out.bytes);
    if (!out.error.isEmpty())
        out.bytes.clear();
    return out;
}

CalcVarsRead ReadCalcVarsFile(const QString& path)
{
    InitTiLibraries();
    CalcVarsRead r;
    ContentPtr content(tifiles_content_create_regular(CALC_NONE));
    if (!content) {
        r.error = QStringLiteral("out of memory while reading a calculator file");
        return r;
    }
    const int status = tifiles_file_read_regular(QFile::encodeName(path).constData(), content.get());
    if (status != 0) {
        // The TI-68k reader frees the content itself when it fails; only a file of another
        // family leaves it, and that leaves a few bytes behind rather than freeing twice.
        content.release();
        char* message = nullptr;
        tifiles_error_get(status, &message);
        r.error = message ? QString::fromLocal8Bit(message).simplified()
                          : QStringLiteral("not a calculator file libtifiles can read");
        // The library allocates the message with GLib.
        std::free(message);
        return r;
    }
    if (!FromLibraryModel(content->model, r.model)) {
        r.error = QStringLiteral("a file for the %1, not for the TI-89 or TI-92 Plus")
                      .arg(QString::fromLatin1(tifiles_model_to_string(content->model)));
        return r;
    }
    for (unsigned i = 0; i < content->num_entries; ++i) {
        const VarEntry* entry = content->entries[i];
        if (!entry)
            break;
        CalcVar var;
        var.name = QString::fromLatin1(entry->name);
        var.type = entry->type;
        var.data.assign(reinterpret_cast<const char*>(entry->data), entry->size);
        r.vars.push_back(std::move(var));
    }
    return r;
}

}  // namespace gdx::fmt
