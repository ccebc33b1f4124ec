// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/calculator/calc_vars_file.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/charset/charset.h"
#include "formats/charset/ti_libraries.h"

namespace gdx::fmt {

namespace {

// What the link software shows as the file's comment; fixed so that the same book always
// gives the same bytes.
constexpr char kComment[] = "Glimmerdex book";

// Ties a library content to its scope, so that MakeContent and ReadCalcVars can return at any step
// without freeing it by hand.
struct ContentDeleter {
    void operator()(FileContent* content) const { tifiles_content_delete_regular(content); }
};
using ContentPtr = std::unique_ptr<FileContent, ContentDeleter>;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CalcFile", text);
}

Failure Because(Failure::Kind kind, const QString& reason)
{
    return Failure::Because(kind, reason);
}

// Runs before any library structure is made, and MakeContent depends on it for names that fit and
// sizes in range. A default Failure means that all is well.
Failure Checked(const std::vector<CalcVar>& vars, const QString& folder)
{
    using Kind = Failure::Kind;
    if (vars.empty())
        return Because(Kind::Invalid, Tr("a calculator file needs at least one variable"));
    if (!IsValidVarName(folder))
        return InvalidName(folder, NameKind::Folder);
    for (std::size_t i = 0; i < vars.size(); ++i) {
        if (!IsValidVarName(vars[i].name))
            return InvalidName(vars[i].name);
        // The data includes its own 2-byte length field, so the most it can be is 0xFFFF + 2 =
        // 65537 bytes, and fewer than 3 would leave nothing behind that field. Only the total is
        // tested; the bytes are written as given.
        if (vars[i].data.size() < 3 || vars[i].data.size() > 0xFFFF + 2)
            return Because(Kind::TooLarge,
                Tr("the variable %1 has no room for its %2 bytes")
                    .arg(vars[i].name)
                    .arg(vars[i].data.size()));
        // Each name is compared with those before it, so each pair is looked at once. An exact
        // comparison is enough, since valid names have no upper case, and folders do not matter
        // because all the variables go into the same one.
        for (std::size_t j = 0; j < i; ++j)
            if (vars[j].name == vars[i].name)
                return Because(Kind::Invalid, Tr("two variables are named %1").arg(vars[i].name));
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
        // The data already starts with its length field, so it is copied whole and nothing is put
        // in front.
        std::memcpy(entry->data, var.data.data(), size);
        entry->size = size;
        entry->type = var.type;
        entry->attr = ATTRB_NONE;
        // The folder passed in is used for every entry; the folder stored in the variable itself
        // is not looked at.
        std::strncpy(entry->folder, folderBytes.constData(), FLDNAME_MAX - 1);
        std::strncpy(entry->name, var.name.toLatin1().constData(), VARNAME_MAX - 1);
        // The content owns an entry only after a successful add, so a refused one has to be
        // deleted here; those added earlier go with the content.
        if (tifiles_content_add_entry(content.get(), entry) < 0) {
            tifiles_ve_delete(entry);
            return nullptr;
        }
    }
    return content;
}

// Folds four library models into the two used here. The plain CalcModel is this namespace's own
// and ::CalcModel the library's; on false, `out` is left as it was.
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

// Each signature in the table below is exactly this long, so reading this many bytes is enough for
// SignatureAt.
constexpr qint64 kSignatureSize = 8;

// The files a TI link program writes start with a signature naming the calculator. Those of
// the TI-89 family and the TI-92 Plus are read here; of the others only the kind is named.
struct Signature {
    std::string_view start;
    const char* suffix;      // the group suffix libtifiles knows the family by; null: not read here
    const char* calculator;  // the one it is for, translatable; null: an application, not variables
};

// The order of the rows does not matter: the starts are equally long and all different, so at most
// one can match. "**TI92**" and "**TI92P*" part at the seventh character.
const Signature kSignatures[] = {
    {"**TI89**", "89g", nullptr},
    {"**TI92P*", "9xg", nullptr},
    {"**V200**", "v2g", nullptr},
    {"**TI92**", nullptr, "TI-92"},
    {"**TI73**", nullptr, "TI-73"},
    {"**TI82**", nullptr, "TI-82"},
    {"**TI83**", nullptr, "TI-83"},
    {"**TI83F*", nullptr, QT_TRANSLATE_NOOP("CalcFile", "TI-83 Plus or TI-84 Plus")},
    {"**TI85**", nullptr, "TI-85"},
    {"**TI86**", nullptr, "TI-86"},
    {"**TIFL**", nullptr, nullptr},
};

// The pointer leads into the constant table and stays valid. Input shorter than a signature, empty
// input included, matches nothing and gives null.
const Signature* SignatureAt(std::string_view bytes)
{
    for (const Signature& s : kSignatures)
        if (bytes.starts_with(s.start))
            return &s;
    return nullptr;
}

// The model in such a result is only the default and says nothing about the file.
CalcVarsRead Fault(Failure::Kind kind, const QString& reason)
{
    CalcVarsRead r;
    r.error = Failure::Because(kind, reason);
    return r;
}

CalcVarsRead Damaged(const QString& detail)
{
    return Fault(Failure::Kind::Damaged, Tr("the calculator file is damaged (%1)").arg(detail));
}

CalcVarsRead OtherCalculator(const QString& calculator)
{
    return Fault(Failure::Kind::NotReadable,
        calculator.isEmpty()
            ? Tr("it is a calculator application or operating system, "
                 "not a file of variables")
            : Tr("it is a file for the %1, not for the TI-89 or TI-92 Plus").arg(calculator));
}

CalcVarsRead NotCalcFile()
{
    return Fault(Failure::Kind::NotReadable, Tr("it is not a calculator file"));
}

CalcVarsRead TooLarge(std::size_t size)
{
    return Fault(Failure::Kind::TooLarge, Tr("at %1 bytes it is larger than any calculator file").arg(size));
}

// Names and folders are in the calculator's character set.
QString CalcName(const char* name)
{
    // The length search stops at VARNAME_MAX, so a name that fills its array without a closing
    // zero does not run on into what follows.
    return CodesToUnicode(std::string_view(name, ::strnlen(name, VARNAME_MAX)));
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
    if (out.error.Failed())
        return out;
    InitTiLibraries();
    ContentPtr content = MakeContent(model, vars, folder);
    out.error = content ? LibraryFileBytes(content.get(), out.bytes) : Failure::Memory();
    // Whatever the library may have delivered before failing is dropped, so bytes and an error do
    // not come back together.
    if (out.error.Failed())
        out.bytes.clear();
    return out;
}

bool HasCalcFileSignature(std::string_view bytes)
{
    return SignatureAt(bytes) != nullptr;
}

CalcVarsRead ReadCalcVars(std::string_view bytes)
{
    CalcVarsRead r;
    const Signature* signature = SignatureAt(bytes);
    if (!signature)
        return NotCalcFile();
    // The order of the tests decides the message: a file for another calculator is named as such
    // before its size is looked at. For an application the table holds null, which translate turns
    // into an empty string, and OtherCalculator words that case differently.
    if (!signature->suffix)
        return OtherCalculator(Tr(signature->calculator));
    // The limit itself is refused as well: 8388608 bytes are too many, 8388607 are not.
    if (bytes.size() >= kMaxCalcFileSize)
        return TooLarge(bytes.size());
    FileContent* read = nullptr;
    int status = 0;
    const Failure failure = LibraryReadRegular(bytes, signature->suffix, read, status);
    // The library's own words ("it's probably not a TI formatted file") say less than these.
    if (!read) {
        // A non-zero status is reported as damage in this code's own words; with status zero the
        // failure is passed on as it came.
        if (status != 0)
            return Damaged(Tr("it is cut short or garbled"));
        r.error = failure;
        return r;
    }
    // Ownership is taken at once, so that all the returns below free the content.
    const ContentPtr content(read);
    if (!FromLibraryModel(content->model, r.model))
        return OtherCalculator(QString::fromLatin1(tifiles_model_to_string(content->model)));
    // The library only warns when a variable's checksum does not match; it adds up both kinds.
    if (content->checksum != content->stored_checksum)
        return Damaged(Tr("a checksum does not match"));
    for (unsigned i = 0; i < content->num_entries; ++i) {
        const VarEntry* entry = content->entries[i];
        // Damaged builds a fresh result, so variables collected before this one are not handed
        // out.
        if (!entry)
            return Damaged(Tr("a variable is missing"));
        CalcVar var;
        var.name = CalcName(entry->name);
        var.folder = CalcName(entry->folder);
        var.type = entry->type;
        // The length is given explicitly because the data may contain zero bytes, and the copy is
        // needed because the content is freed on return.
        var.data.assign(reinterpret_cast<const char*>(entry->data), entry->size);
        r.vars.push_back(std::move(var));
    }
    return r;
}

CalcVarsRead ReadCalcVarsFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fault(Failure::Kind::System, ReasonOf(file));
    // A file too large for a calculator file is not read whole: its start tells what it is.
    const QByteArray bytes =
        file.size() >= qint64(kMaxCalcFileSize) ? file.read(kSignatureSize) : file.readAll();
    // A read that fails part way still returns the bytes it got, so only the file's error state
    // tells.
    if (file.error() != QFileDevice::NoError)
        return Fault(Failure::Kind::System, ReasonOf(file));
    // For a file of 9 MiB only 8 bytes were read, which is less than its size, so this branch
    // answers from the signature alone. A file read in full goes on to ReadCalcVars.
    if (bytes.size() < file.size())
        return HasCalcFileSignature(std::string_view(bytes.constData(), std::size_t(bytes.size())))
            ? TooLarge(std::size_t(file.size()))
            : NotCalcFile();
    return ReadCalcVars(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace gdx::fmt
