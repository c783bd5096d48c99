/*
 * Builds the fixed mapping lists that DataSetParaJSON walks: each row names a data set column, the
 * JSON member written for it and the JSON type that decides how its value is converted. Each
 * public function keeps its rows and the built list in function-local statics, so the list is
 * built on the first call and every later call returns the same object. Row order is member order
 * in the output.
 */
#include "integration/CamposVandorix.h"

namespace mirvo::integration {

namespace {

// One-letter aliases keep the tables aligned; each stands for the TJSONTipoCampo named on its
// line.
constexpr TJSONTipoCampo S = TJSONTipoCampo::tpString;
constexpr TJSONTipoCampo N = TJSONTipoCampo::tpNumeric;
constexpr TJSONTipoCampo I = TJSONTipoCampo::tpInteger;
constexpr TJSONTipoCampo D = TJSONTipoCampo::tpDate;

// One table row: the column looked up in the data set, the JSON member name and its JSON type.
struct Linha
{
    const char* coluna;
    const char* membro;
    TJSONTipoCampo tipo;
};

// Turns a static table into a ListaMapeamento, reserving the exact row count taken from the array
// size; the texts are wrapped as Latin-1.
template <size_t n> ListaMapeamento lista(const Linha (&linhas)[n])
{
    ListaMapeamento campos;
    campos.reserve(n);
    for (const Linha& l : linhas)
        campos.emplace_back(QLatin1String(l.coluna), QLatin1String(l.membro), l.tipo);
    return campos;
}

} // namespace

// One object per schedule record; "notas_fiscais" follows these members.
const ListaMapeamento& CamposEscalaAbate()
{
    // Rows whose column is a single space name a column that DataSetParaJSON looks up like any
    // other; when the data set has no such field, the member gets its type's default, "" for
    // strings and null for dates.
    static const Linha linhas[] = {
        {"NUMERO_ORDEM_PRODUCAO", "nr_op", S},
        {"DATA_ABATE", "dt_abate", D},
        {"CNPJ_FRIGORIFICO", "cnpj_emp_destino", S},
        {"PROPRIEDADE_RURAL", "faz_nome", S},
        {"NUMERO_CAR", "faz_num_car", S},
        {"INCRA", "faz_num_incra", S},
        {" ", "faz_num_lar_lau", S},
        {" ", "faz_num_licenca_ambiental", S},
        {" ", "faz_num_licenca_operacao", S},
        {"NIRF", "faz_num_nirf", S},
        {" ", "faz_num_sisbov", S},
        {"PROPRIEDADE_ENDERECO", "faz_endereco", S},
        {"PROPRIEDADE_CIDADE", "faz_cidade", S},
        {"PROPRIEDADE_ESTADO", "faz_estado", S},
        {"PROPRIEDADE_CEP", "faz_cep", S},
        {"ID_LOTE_VANDORIX", "nr_lote_abate", S},
        {"SEQUENCIA", "nr_escala_abate", S},
        {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", S},
        {"CURRAIS", "nr_currais", S},
        {"SIGLA", "mercado", S},
        {"QUANTIDADE", "qtde", I},
        {"ESPECIE", "tipo_animal", S},
        {"GTAS", "gtas", S},
        {"NOME_PRODUTOR", "prod_nome_razaosocial", S},
        {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj", S},
        {"INSCRICAO_PRODUTOR", "prod_num_ie", S},
        {"NUMERO_RG", "prod_rg", S},
        {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", S},
        {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", D},
        {"ENDERECO", "prod_endereco", S},
        {"CIDADE", "prod_cidade", S},
        {"UF", "prod_estado", S},
        {"CEP", "prod_cep", S},
        {"E_MAIL", "prod_email", S},
        {" ", "dt_alteracao_escala", D},
        {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento", S},
    };
    static const ListaMapeamento campos = lista(linhas);
    return campos;
}

const ListaMapeamento& CamposNotaFiscal()
{
    // All three members are strings, written as the field's text.
    static const Linha linhas[] = {
        {"CHAVE_ACESSO", "chave", S},
        {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero", S},
        {"SERIE", "serie", S},
    };
    static const ListaMapeamento campos = lista(linhas);
    return campos;
}

const ListaMapeamento& CamposClassificacaoAbate()
{
    // Numeric members such as peso go out as an integer when the field is an integer field, and
    // otherwise as a two-decimal string such as "231.51".
    static const Linha linhas[] = {
        {"id_acabamento", "in_id_acabamento", I},
        {"id_conformacao", "in_id_conformacao", I},
        {"id_contusao", "in_flag_contusao", I},
        {"data_abate", "in_dt_abate", D},
        {"id_destino_abate", "in_id_destino_abate", I},
        {"id_destino_mercado", "in_id_destino_mercado", N},
        {"st_genero_animal", "in_st_genero_animal", S},
        {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", S},
        {"id_escala_abate", "in_nr_escala_abate", I},
        {"id_empresa_abate", "in_id_empresa_abate", S},
        {"st_forn_ie", "in_st_forn_ie", S},
        {"id_status_integracao", "in_id_status_integracao", I},
        {"nr_banda", "in_nr_banda", I},
        {"id_maturidade", "in_id_maturidade", I},
        {"nr_lote_abate", "in_nr_lote_abate", S},
        {"id_raca", "in_id_raca", I},
        {"nr_sequencial", "in_nr_sequencial", I},
        {"nr_sequencial_final", "in_nr_sequencial_final", I},
        {"st_sisbov", "in_st_sisbov", S},
        {"st_chip", "in_st_chip", S},
        {"peso", "in_peso", N},
        {"in_dif", "in_dif", S},
        {"cod_barra_ind", "in_cod_barra_ind", S},
    };
    static const ListaMapeamento campos = lista(linhas);
    return campos;
}

const ListaMapeamento& CamposPesoResgate()
{
    // The weight payloads share date, sequence, carcass and weight; this one adds the lot, the
    // cancellation drops the weight and the update carries neither extra.
    static const Linha linhas[] = {
        {"DATA_ABATE", "in_dt_abate", D},
        {"SEQUENCIA", "in_nr_sequencial", I},
        {"CARCACA", "in_nr_banda", I},
        {"PESO", "in_peso", N},
        {"ID_LOTE_VANDORIX", "in_nr_lote_abate", S},
    };
    static const ListaMapeamento campos = lista(linhas);
    return campos;
}

const ListaMapeamento& CamposAtualizaPeso()
{
    static const Linha linhas[] = {
        {"DATA_ABATE", "in_dt_abate", D},
        {"SEQUENCIA", "in_nr_sequencial", I},
        {"CARCACA", "in_nr_banda", I},
        {"PESO", "in_peso", N},
    };
    static const ListaMapeamento campos = lista(linhas);
    return campos;
}

const ListaMapeamento& CamposCancelaPeso()
{
    static const Linha linhas[] = {
        {"DATA_ABATE", "in_dt_abate", D},
        {"SEQUENCIA", "in_nr_sequencial", I},
        {"CARCACA", "in_nr_banda", I},
        {"ID_LOTE_VANDORIX", "in_nr_lote_abate", S},
    };
    static const ListaMapeamento campos = lista(linhas);
    return campos;
}

const ListaMapeamento& CamposCorrelacionamento()
{
    // Members of this payload carry a "v_" prefix instead of "in_", and forn_nfs is written as
    // plain text.
    static const Linha linhas[] = {
        {"data_abate", "v_dt_abate", D},
        {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj", S},
        {"st_forn_ie", "v_forn_ie", S},
        {"forn_nfs", "v_forn_nfes", S},
        {"nr_lote_abate", "v_nr_lote_abate", S},
        {"nr_sequencial", "v_nr_sequencial", I},
        {"nr_sequencial_final", "v_nr_sequencial_final", I},
        {"id_escala_abate", "v_nr_escala_abate", I},
    };
    static const ListaMapeamento campos = lista(linhas);
    return campos;
}

const ListaMapeamento& CamposCodigoBarras()
{
    // Date members here, as in every list, are written as "yyyy-MM-dd", or as null when the field
    // is blank.
    static const Linha linhas[] = {
        {"dt_abate", "in_dt_abate", D},
        {"nr_sequencial", "in_nr_sequencial", I},
        {"nr_lote_abate", "in_nr_lote_abate", S},
        {"nr_lado", "in_nr_lado", I},
    };
    static const ListaMapeamento campos = lista(linhas);
    return campos;
}

} // namespace mirvo::integration
