/*
 * Loads the classification module with QLibrary and resolves its five exports by name into
 * function pointers. load() must succeed before any call wrapper runs. Each wrapper calls one
 * export and then asks the module for its last error text, so an empty string means success.
 * Whether the library is loaded is judged by the libExit_ pointer alone. unload() and load()'s
 * failure path both clear that pointer, and the destructor unloads.
 */
#include "ModuleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// On failure error_ names the missing export and the library file, and the false result lets the
// caller's || chain stop at the first missing name.
template <typename Function>
bool resolve(QLibrary& library, const char* name, Function& function, QString& error)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        error = QStringLiteral("A função %1 não foi encontrada em %2.")
                    .arg(QLatin1String(name), library.fileName());
    return function != nullptr;
}

} // namespace

ModuleLibrary::ModuleLibrary(const QString& path) : library_(path) {}

ModuleLibrary::~ModuleLibrary()
{
    unload();
}

QString ModuleLibrary::defaultPath()
{
    // When any file in the program's folder contains the module name, the bare base name is
    // returned, and QLibrary adds the platform's prefix and suffix when it loads it.
    const QDir folder(QCoreApplication::applicationDirPath());
    const QString besideProgram = folder.filePath(QStringLiteral("mirvo_classificacao_final"));
    const bool present =
        !folder.entryList({QStringLiteral("*mirvo_classificacao_final*")}, QDir::Files).isEmpty();
    if (present)
        return besideProgram;
#ifdef MIRVO_INSTALLED_MODULE_DIR
    // Installed, the module sits in its private library folder, found relative to this program so a
    // package unpacked anywhere still works.
    const QString installed = QDir(folder.filePath(QStringLiteral(MIRVO_INSTALLED_MODULE_DIR)))
                                  .filePath(QStringLiteral("libmirvo_classificacao_final.so"));
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
#endif
#ifdef MIRVO_BUILT_MODULE
    // In the build tree the module lives in its own folder.
    if (QFileInfo::exists(QStringLiteral(MIRVO_BUILT_MODULE)))
        return QStringLiteral(MIRVO_BUILT_MODULE);
#endif
    // When nothing is found, the path beside the program is still returned, so the load error
    // names that location.
    return besideProgram;
}

bool ModuleLibrary::load()
{
    if (!library_.load()) {
        error_ = QStringLiteral("Não foi possível carregar o módulo %1: %2")
                     .arg(library_.fileName(), library_.errorString());
        return false;
    }
    using namespace mirvo::module;
    // Short-circuiting keeps the first missing export's message in error_; libExit_ is resolved
    // last, so it is set only when every export resolved.
    if (!resolve(library_, kDBSyncXE, dbSyncXE_, error_) ||
        !resolve(library_, kSetEmpresa, setEmpresa_, error_) ||
        !resolve(library_, kExFClassificacaoFinal, exFClassificacaoFinal_, error_) ||
        !resolve(library_, kLastErrorText, lastErrorText_, error_) ||
        !resolve(library_, kLibExit, libExit_, error_)) {
        // isLoaded() reads libExit_, so clearing it keeps a failed load from ever reporting itself
        // loaded.
        libExit_ = nullptr;
        library_.unload();
        return false;
    }
    return true;
}

QString ModuleLibrary::lastError() const
{
    // A null text from the module means no error and becomes an empty string.
    const char* text = lastErrorText_();
    return text ? QString::fromUtf8(text) : QString();
}

QString ModuleLibrary::dbSyncXE(const QByteArray& ansiConnectionText)
{
    // The two leading arguments are passed as null; the connection text must already be in the
    // ANSI code page, as buildConnectionText produces it.
    dbSyncXE_(nullptr, nullptr, ansiConnectionText.constData());
    return lastError();
}

QString ModuleLibrary::setEmpresa(double company)
{
    setEmpresa_(company);
    return lastError();
}

QString ModuleLibrary::exFClassificacaoFinal(bool modal)
{
    exFClassificacaoFinal_(nullptr, modal);
    return lastError();
}

QString ModuleLibrary::libExit()
{
    libExit_();
    return lastError();
}

void ModuleLibrary::unload()
{
    // Guards repeat calls: after the first unload libExit_ is null, so the destructor's call does
    // nothing.
    if (!isLoaded())
        return;
    dbSyncXE_ = nullptr;
    setEmpresa_ = nullptr;
    exFClassificacaoFinal_ = nullptr;
    libExit_ = nullptr;
    lastErrorText_ = nullptr;
    library_.unload();
}
