#include "module/ModuleState.h"

#include "database/Errors.h"
#include "station/ClassificacaoFinalFabrica.h"

#include <QApplication>

namespace mirvo::module {

namespace {

bool widgetApplicationExists()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Owns the state for the life of the library. A host that unloads without LibExit still gets its
// windows destroyed; one that exits after destroying its application object gets nothing destroyed,
// since widgets cannot outlive it.
struct StateHolder
{
    std::unique_ptr<ModuleState> state;
    ~StateHolder()
    {
        if (state && !QCoreApplication::instance())
            (void)state.release();
    }
};

StateHolder& holder()
{
    static StateHolder instance;
    return instance;
}

} // namespace

ModuleState::ModuleState() : hostLocale_(QLocale())
{
    global_ = std::make_unique<host::TGlobal_Library>();
    // The dialogs reach the connection only when opened: it exists once the host has connected.
    host::TGlobal_Library* global = global_.get();
    const auto connection = [global]() -> db::Connection& { return global->DBXConnection(); };
    pesquisaGlobal7_ = std::make_unique<ui::TF_PesquisaGlobal7>(connection);
    pesquisaGlobal7Report_ = std::make_unique<ui::TF_PesquisaGlobal7Report>(connection);
    launcher_ = std::make_unique<ui::StationLauncher>(*global_, station::fabricaClassificacaoFinal());
    // Every message of the module from here on goes through the station's message window.
    mensagens_ = std::make_unique<ui::TF_Mensagem7Interaction>();
    mensagensInstaladas_ = std::make_unique<host::ScopedOperatorInteraction>(*mensagens_);
    host::setGlobal_Library(global_.get());
    ui::setF_PesquisaGlobal7(pesquisaGlobal7_.get());
    // Dates as "dd/MM/yyyy" and numbers with a decimal comma wherever the module formats or parses
    // without an explicit format.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

ModuleState::~ModuleState()
{
    // Station windows first: they hold statements on the connection and use the search dialogs.
    launcher_.reset();
    mensagensInstaladas_.reset();
    mensagens_.reset();
    ui::setF_PesquisaGlobal7(nullptr);
    std::unique_ptr<ui::TF_PesquisaGlobal7> pesquisa = std::move(pesquisaGlobal7_);
    pesquisa.reset();
    std::unique_ptr<ui::TF_PesquisaGlobal7Report> pesquisaReport = std::move(pesquisaGlobal7Report_);
    pesquisaReport.reset();
    host::setGlobal_Library(nullptr);
    global_.reset();
    // Objects of this library whose deletion was posted must go before its code is unloaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QLocale::setDefault(hostLocale_);
}

ModuleState& ModuleState::loaded()
{
    StateHolder& h = holder();
    if (!h.state) {
        if (!widgetApplicationExists())
            throw Error(QStringLiteral("O módulo Classificação Final precisa da aplicação de janelas do host "
                                       "(QApplication) criada antes de ser usado."));
        h.state.reset(new ModuleState);
    }
    return *h.state;
}

void ModuleState::createAtLoad()
{
    if (widgetApplicationExists())
        loaded();
}

void ModuleState::unload()
{
    std::unique_ptr<ModuleState> state = std::move(holder().state);
    state.reset();
}

} // namespace mirvo::module
