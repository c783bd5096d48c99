#pragma once

#include "module/Exports.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>

// The classification module loaded the way the suite's host loads it: QLibrary, exports resolved by
// name. Each call answers the module's error text, empty when the call succeeded.
class ModuleLibrary
{
public:
    explicit ModuleLibrary(const QString& path);
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Loads the library and resolves every export; false with errorString() otherwise.
    bool load();
    bool isLoaded() const { return libExit_ != nullptr; }
    QString errorString() const { return error_; }
    QString fileName() const { return library_.fileName(); }

    QString dbSyncXE(const QByteArray& ansiConnectionText);
    QString setEmpresa(double company);
    QString exFClassificacaoFinal(bool modal);
    QString libExit();
    void unload();

    // The module next to this program, else in the installed module folder, else in the build tree.
    static QString defaultPath();

private:
    QString lastError() const;

    QLibrary library_;
    QString error_;
    mirvo::module::DBSyncXEFunction dbSyncXE_ = nullptr;
    mirvo::module::SetEmpresaFunction setEmpresa_ = nullptr;
    mirvo::module::ExFClassificacaoFinalFunction exFClassificacaoFinal_ = nullptr;
    mirvo::module::LibExitFunction libExit_ = nullptr;
    mirvo::module::LastErrorTextFunction lastErrorText_ = nullptr;
};
