#pragma once

#include "NucleoPlanta.h"

#include "station/core/RegrasGravacao.h"

#include <memory>
#include <optional>

namespace mirvo::test::nucleo {

// What grava() answers for a post that was applied.
inline const QString kOk = QStringLiteral("ok");

// The posting rules on the rule plant: a record opened for a band with every chooser on a valid row, posted
// and applied as the save flow does, inside the test's transaction.
class PostagemTeste : public NucleoTeste, public station::VisaoRegrasGravacao
{
protected:
    // What the rules see of the window: the panels the parameters show until a test says otherwise.
    std::optional<bool> painelIdade;
    int focosEndereco = 0;

    void TearDown() override;

    station::RegrasGravacao& regras();
    // Opens sequence `sequencia` of company 1 for the band; the lists stand on the record's species, the
    // first row of the others and the first free address.
    void abre(int sequencia, const QString& banda = QStringLiteral("A"));
    // Moves a chooser to the row whose column holds the value.
    void escolhe(db::CachedDataSet& lista, const QString& coluna, const QVariant& valor);
    // Posts and applies the open record: "ok", or the last text shown before a silent abort ("" when none
    // was shown), or the error text.
    QString grava();
    // A column of a record of company 1 by sequence, as stored.
    QVariant coluna(int sequencia, const QString& nome);
    // The key of an address by its description.
    QVariant idEndereco(const char* descricao);
    // Anomaly rows of a record of company 1 with a reason.
    int anomalias(int sequencia, const QString& motivo);

private:
    bool painelIdadeVisivel() const override;
    bool enderecoVisivel() const override;
    void focaEndereco() override { ++focosEndereco; }

    std::unique_ptr<station::RegrasGravacao> regras_;
};

} // namespace mirvo::test::nucleo
