#pragma once

#include <QString>
#include <vector>

namespace mirvo::db {
class CachedDataSet;
}

namespace mirvo::integration {

// Kind of JSON value a data set column becomes.
enum class TJSONTipoCampo
{
    tpString,
    tpNumeric,
    tpInteger,
    tpBoolean,
    tpDate,
    tpDateTime,
    tpMoney, // written as nothing at all
};

// One entry of a mapping list: the data set column read and the JSON member written.
class TDeDadosParaJSON
{
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)), FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSon)
    {
    }

    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setNomeColunaDataSet(const QString& value) { FNomeColunaDataSet = value; }
    void setNomeColunaAPI(const QString& value) { FNomeColunaAPI = value; }
    void setTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// The members of one JSON object, in order. A column name of a single blank never matches a column, so
// its member always carries the default of its kind.
using ListaMapeamento = std::vector<TDeDadosParaJSON>;

// The JSON object text of the data set's current record (empty without a data set). With
// comNotasFiscais the member "notas_fiscais" follows, holding notasFiscais read as a JSON array (a text
// that is not one fails with the reader's error). A value that cannot be read as its kind fails with a
// conversion error.
QString DataSetParaJSON(db::CachedDataSet* dataSet, const ListaMapeamento& campos,
                        const QString& notasFiscais = QString(), bool comNotasFiscais = false);
// The JSON array text of every record from the first ("[]" without records; empty without a data set).
// The data set is left after its last record.
QString DataSetParaJSONArray(db::CachedDataSet* dataSet, const ListaMapeamento& campos);

} // namespace mirvo::integration
