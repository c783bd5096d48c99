#pragma once

#include "host/GlobalLibrary.h"
#include "ui/Mensagem7.h"
#include "ui/Mensagem7Interaction.h"
#include "ui/PesquisaGlobal7.h"
#include "ui/PesquisaGlobal7Report.h"
#include "ui/StationLauncher.h"

#include <QDialog>
#include <QLocale>
#include <memory>

namespace mirvo::module {

// The library's global objects, created when the library is loaded (or, when no widget application
// existed yet at load, by the first export) and torn down by LibExit.
class ModuleState
{
public:
    // The loaded state, created now when needed. Raises when there is no widget application.
    static ModuleState& loaded();
    // Creation at load time: only when the host already has its widget application.
    static void createAtLoad();
    // LibExit: station windows, search dialog, multi-selection search dialog, data context.
    static void unload();

    ~ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;

    host::TGlobal_Library& global() { return *global_; }
    ui::StationLauncher& launcher() { return *launcher_; }
    ui::TF_PesquisaGlobal7& F_PesquisaGlobal7() { return *pesquisaGlobal7_; }
    ui::TF_PesquisaGlobal7Report& F_PesquisaGlobal7Report() { return *pesquisaGlobal7Report_; }

private:
    ModuleState();

    QLocale hostLocale_;
    std::unique_ptr<host::TGlobal_Library> global_;
    std::unique_ptr<ui::TF_PesquisaGlobal7> pesquisaGlobal7_;
    std::unique_ptr<ui::TF_PesquisaGlobal7Report> pesquisaGlobal7Report_;
    std::unique_ptr<ui::StationLauncher> launcher_;
    std::unique_ptr<ui::TF_Mensagem7Interaction> mensagens_;
    std::unique_ptr<host::ScopedOperatorInteraction> mensagensInstaladas_;
};

} // namespace mirvo::module
