// The station parameters value: parameter rows in, the station's answers out.
#include "station/core/ParametrosEstacao.h"

#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using mirvo::station::ParametrosEstacao;

namespace {

// Builds a ParametrosEstacao from one parameter row and three single values. Each single value
// defaults to a null QVariant, so a case names only the sources it exercises, and unnamed sources
// reach the object as null.
ParametrosEstacao comLinha(const QVariantMap& linha, const QVariant& plano = {}, const QVariant& tipo = {},
                           const QVariant& pais = {})
{
    ParametrosEstacao::Fontes fontes;
    fontes.parametros = linha;
    fontes.planoArmazenagem = plano;
    fontes.tipoSequenciaAbate = tipo;
    fontes.codigoPaisEmpresa = pais;
    return ParametrosEstacao(fontes);
}

// One table row. pergunta stores a const member-function pointer such as
// &ParametrosEstacao::travaEspecie, which std::function can call with the object as its argument.
// nome identifies the row when a check fails.
struct CasoParametro
{
    std::string nome;
    ParametrosEstacao parametros;
    std::function<bool(const ParametrosEstacao&)> pergunta;
    bool resposta;
};

TEST(ParametrosEstacao, AnswersFromTheParameterRows)
{
    const QVariant nulo;
    // In the gender rows, PermiteEscolherGenero is true for 1/1 and for 2/0 and false for the
    // other three pairs. A first-point value of 2 therefore opens the chooser even without
    // confirmation, while travaEspecie answers true for 2/1 and false for 0/1 and 1/2. An empty
    // row makes semConfirmacaoGenero true, but a stored 2 makes both confirmaGenero and
    // semConfirmacaoGenero false. The storage-plan argument turns addressing off at 1 and leaves
    // it on at 0. The band-order rows spell their keys in lower case.
    const std::vector<CasoParametro> casos{
        // Species chooser offered here only when the gender is given at the first point and confirmed here.
        {"genero 0/0", comLinha({{"INFORMA_GENERO_PRIMEIRO_PONTO", 0}, {"CONFIRMAR_GENERO_CLAS_FINAL", 0}}),
         &ParametrosEstacao::PermiteEscolherGenero, false},
        {"genero 0/1", comLinha({{"INFORMA_GENERO_PRIMEIRO_PONTO", 0}, {"CONFIRMAR_GENERO_CLAS_FINAL", 1}}),
         &ParametrosEstacao::PermiteEscolherGenero, false},
        {"genero 1/0", comLinha({{"INFORMA_GENERO_PRIMEIRO_PONTO", 1}, {"CONFIRMAR_GENERO_CLAS_FINAL", 0}}),
         &ParametrosEstacao::PermiteEscolherGenero, false},
        {"genero 1/1", comLinha({{"INFORMA_GENERO_PRIMEIRO_PONTO", 1}, {"CONFIRMAR_GENERO_CLAS_FINAL", 1}}),
         &ParametrosEstacao::PermiteEscolherGenero, true},
        {"genero 2/0", comLinha({{"INFORMA_GENERO_PRIMEIRO_PONTO", 2}, {"CONFIRMAR_GENERO_CLAS_FINAL", 0}}),
         &ParametrosEstacao::PermiteEscolherGenero, true},
        // Switches the station tests for 0 and for 1 separately: a plant storing 2 is neither.
        {"confirma 2", comLinha({{"CONFIRMAR_GENERO_CLAS_FINAL", 2}}), &ParametrosEstacao::confirmaGenero,
         false},
        {"sem confirmacao 2", comLinha({{"CONFIRMAR_GENERO_CLAS_FINAL", 2}}),
         &ParametrosEstacao::semConfirmacaoGenero, false},
        {"sem confirmacao nula", comLinha({}), &ParametrosEstacao::semConfirmacaoGenero, true},
        {"bandas 2", comLinha({{"UTILIZA_DESCLASSIFICACAO_BANDA", 2}}), &ParametrosEstacao::classificaBandas,
         false},
        {"inteiras 2", comLinha({{"UTILIZA_DESCLASSIFICACAO_BANDA", 2}}),
         &ParametrosEstacao::classificaCarcacasInteiras, false},
        {"inteiras 0", comLinha({{"UTILIZA_DESCLASSIFICACAO_BANDA", 0}}),
         &ParametrosEstacao::classificaCarcacasInteiras, true},
        {"trava 2/1", comLinha({{"INFORMA_GENERO_PRIMEIRO_PONTO", 2}, {"CONFIRMAR_GENERO_CLAS_FINAL", 1}}),
         &ParametrosEstacao::travaEspecie, true},
        {"trava 0/1", comLinha({{"INFORMA_GENERO_PRIMEIRO_PONTO", 0}, {"CONFIRMAR_GENERO_CLAS_FINAL", 1}}),
         &ParametrosEstacao::travaEspecie, false},
        {"trava 1/2", comLinha({{"INFORMA_GENERO_PRIMEIRO_PONTO", 1}, {"CONFIRMAR_GENERO_CLAS_FINAL", 2}}),
         &ParametrosEstacao::travaEspecie, false},
        // Addressing: the company switch, unless the production line has a storage plan.
        {"enderecamento", comLinha({{"UTILIZA_END_CLASS_FINAL", 1}}), &ParametrosEstacao::usaEnderecamento,
         true},
        {"enderecamento com plano", comLinha({{"UTILIZA_END_CLASS_FINAL", 1}}, 1),
         &ParametrosEstacao::usaEnderecamento, false},
        {"enderecamento plano 0", comLinha({{"UTILIZA_END_CLASS_FINAL", 1}}, 0),
         &ParametrosEstacao::usaEnderecamento, true},
        {"sem enderecamento", comLinha({{"UTILIZA_END_CLASS_FINAL", 2}}),
         &ParametrosEstacao::usaEnderecamento, false},
        // Switches a plant leaves empty mean on.
        {"senha nula", comLinha({{"SOLICITA_SENHA_CLASS_FINAL", nulo}}),
         &ParametrosEstacao::solicitaSenhaManual, true},
        {"senha 0", comLinha({{"SOLICITA_SENHA_CLASS_FINAL", 0}}), &ParametrosEstacao::solicitaSenhaManual,
         false},
        {"senha 2", comLinha({{"SOLICITA_SENHA_CLASS_FINAL", 2}}), &ParametrosEstacao::solicitaSenhaManual,
         false},
        {"foco nulo", comLinha({{"MANTER_FOCO_CLASS_FINAL", nulo}}), &ParametrosEstacao::mantemFoco, true},
        {"foco sem linha", comLinha({}), &ParametrosEstacao::mantemFoco, true},
        {"foco 0", comLinha({{"MANTER_FOCO_CLASS_FINAL", 0}}), &ParametrosEstacao::mantemFoco, false},
        // Quality by hand only with mode 0.
        {"qualidade 0", comLinha({{"UTILIZA_CLASS_AUTO_CARCACA", 0}}), &ParametrosEstacao::qualidadeManual,
         true},
        {"qualidade 2", comLinha({{"UTILIZA_CLASS_AUTO_CARCACA", 2}}), &ParametrosEstacao::qualidadeManual,
         false},
        // Identification method; band order only where bands are classified.
        {"metodo C", comLinha({{"METODO_IDENTIFICA_ANIMAL_ABATE", "C"}}),
         &ParametrosEstacao::identificaPorCracha, true},
        {"metodo E", comLinha({{"METODO_IDENTIFICA_ANIMAL_ABATE", "E"}}),
         &ParametrosEstacao::identificaPorCracha, false},
        {"ordem bandas", comLinha({{"utiliza_desclassificacao_banda", 1}, {"VALIDA_CLASSIF_FINAL_BANDA", 1}}),
         &ParametrosEstacao::validaOrdemBandas, true},
        {"ordem sem bandas",
         comLinha({{"utiliza_desclassificacao_banda", 0}, {"VALIDA_CLASSIF_FINAL_BANDA", 1}}),
         &ParametrosEstacao::validaOrdemBandas, false},
        {"idade", comLinha({{"INFORMAR_IDADE_CLASSIF_FINAL", 1}}), &ParametrosEstacao::informaIdade, true},
        {"lista classificados", comLinha({{"MODO_CLASSIFICACAO_FINAL", 0}}),
         &ParametrosEstacao::listaClassificados, true},
        {"ocorrencias", comLinha({{"UTILIZA_APONTAMENTO_OCORRENCIA", 1}}),
         &ParametrosEstacao::apontaOcorrencias, true},
        // Configuration.
        {"sequencia E", comLinha({}, {}, "E"), &ParametrosEstacao::sequenciaPorEmpresa, true},
        {"sequencia G", comLinha({}, {}, "G"), &ParametrosEstacao::sequenciaPorEmpresa, false},
        {"sequencia ausente", comLinha({}), &ParametrosEstacao::tipoSequenciaInformado, false},
        {"lotes 5860", comLinha({}, {}, {}, "5860"), &ParametrosEstacao::resumoLotes, true},
        {"lotes 1058", comLinha({}, {}, {}, "1058"), &ParametrosEstacao::resumoLotes, false},
    };
    // EXPECT_EQ does not stop the loop, so every failing row is reported, each tagged with its
    // nome.
    for (const CasoParametro& caso : casos)
        EXPECT_EQ(caso.pergunta(caso.parametros), caso.resposta) << caso.nome;
}

TEST(ParametrosEstacao, PiecesPerPrinterAndWorkstationSwitches)
{
    // Printer 1 has three switches set to 1, 0 and 2, and printer 2 has one switch set to 1. The
    // checks below expect two numbers for printer 1 and one for printer 2, comma-separated with no
    // spaces.
    const ParametrosEstacao p = comLinha({{"IMPRIMIR_P1_TRASEIRO", 1},
                                          {"IMPRIMIR_P1_PONTA_AGULHA", 0},
                                          {"IMPRIMIR_P1_DIANTEIRO", 2},
                                          {"IMPRIMIR_P2_PONTA_AGULHA", 1},
                                          {"QUANTIDADE_ETIQUETAS", 3}});
    EXPECT_EQ(p.pecasImpressora(1), QStringLiteral("1,3"));
    EXPECT_EQ(p.pecasImpressora(2), QStringLiteral("2"));
    EXPECT_EQ(p.quantidadeEtiquetas(), 3);

    // Only periferico is filled, so these answers come from the peripheral values and not from any
    // parameter row.
    ParametrosEstacao::Fontes fontes;
    fontes.periferico.TipoLeitor = QStringLiteral("S");
    fontes.periferico.TerminalSemPortaSerial = 2;
    fontes.periferico.terminalDIF = 1;
    const ParametrosEstacao estacao(fontes);
    // TipoLeitor "S" makes the serial-reader answer true and the keyboard-reader answer false.
    EXPECT_TRUE(estacao.leitorSerial());
    EXPECT_FALSE(estacao.leitorTeclado());
    // The stored 2 counts as a terminal without a serial port, but it does not trigger the
    // manual-only answer.
    EXPECT_TRUE(estacao.terminalSemPortaSerial());
    EXPECT_FALSE(estacao.somenteLeituraManual()) << "the manual-only message is for the value 1 alone";
    // terminalDIF reaches classificadoDif as the same integer, 1.
    EXPECT_EQ(estacao.classificadoDif(), 1);
    // Before start-up nothing is known: every answer is that of an empty row.
    const ParametrosEstacao vazio;
    EXPECT_FALSE(vazio.PermiteEscolherGenero());
    EXPECT_TRUE(vazio.qualidadeManual());
    // With no parameter row, the piece list for a printer is an empty QString.
    EXPECT_EQ(vazio.pecasImpressora(1), QString());
}

} // namespace
