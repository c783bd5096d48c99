/*
 * Seeds the label tables of the demo plant: two active-capable label layouts with the SQL that
 * feeds them, the fields of the fixed-width export layout, a ZPL template rendered at three
 * printer resolutions, an inactive layout, and packages of generated GRF images linked to the
 * layouts. fillLabels drives it all through the shared insert helper, calling insertFields for the
 * export layout's lines and fields, zplTemplate for the template texts and grf for each image
 * file. Rows are inserted parent first: each layout before its lines, each line before its fields,
 * and the packages before the layout-to-package links.
 */
#include "database/Connection.h"
#include "database/DemoPlantParts.h"

namespace mirvo::db::demo::detail {

namespace {

// One row per piece (1 hindquarter, 2 flank, 3 forequarter) of the carcass with the badge. The pieces
// drive the join, so a label without a badge (a blank label) still has its three rows.
const char* const kExportLayoutSql = R"sql(SELECT P.ORIGEM,
       DECODE(P.ORIGEM, 1, 'TRASEIRO', 2, 'PONTA DE AGULHA', 3, 'DIANTEIRO') PECA,
       R.CRACHA,
       R.SEQUENCIA_ABATE,
       R.DATA_ABATE,
       L.NUMERO_LOTE,
       E.DESCRICAO ESPECIE,
       D.SIGLA DESTINO,
       NVL(CP.PESO1, 0) + NVL(CP.PESO2, 0) PESO,
       EM.CGC
  FROM (SELECT 1 ORIGEM FROM DUAL UNION ALL SELECT 2 ORIGEM FROM DUAL UNION ALL SELECT 3 ORIGEM FROM DUAL) P
  LEFT JOIN MIRVO_PEC.REGISTRO_ABATE R
    ON SUBSTR(R.CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4)
   AND R.DATA_ABATE = :DATA_ABATE
   AND R.CODIGO_EMPRESA = :EMPRESA
  LEFT JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
  LEFT JOIN MIRVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = R.ID_ESPECIE
  LEFT JOIN MIRVO_PEC.DESTINO_ABATE D
    ON D.ID_DESTINO_ABATE = NVL(R.PROCEDENCIA_CLASSFINAL, NVL(R.PROCEDENCIA_FINAL, L.ID_DESTINO_ABATE))
  LEFT JOIN MIRVO_PEC.CARCACA_PESAGEM CP ON CP.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
  LEFT JOIN MIRVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = R.CODIGO_EMPRESA
 ORDER BY P.ORIGEM)sql";

// The template layout prints the half being classified: its weight and its destination.
const char* const kTemplateLayoutSql = R"sql(SELECT P.ORIGEM,
       DECODE(P.ORIGEM, 1, 'TRASEIRO', 2, 'PONTA DE AGULHA', 3, 'DIANTEIRO') PECA,
       R.CRACHA,
       TO_CHAR(R.SEQUENCIA_ABATE, 'FM0000') SEQUENCIA,
       TO_CHAR(R.DATA_ABATE, 'DD/MM/YYYY') DATA_ABATE,
       L.NUMERO_LOTE,
       E.DESCRICAO ESPECIE,
       D.SIGLA DESTINO,
       CAST(:BANDA AS VARCHAR(2)) BANDA,
       TO_CHAR(DECODE(CAST(:BANDA AS VARCHAR(2)), 'A', CP.PESO1, 'B', CP.PESO2, NVL(CP.PESO1, 0) + NVL(CP.PESO2, 0)),
               'FM9G990D00') PESO,
       'R' || TO_CHAR(R.ID_REGISTRO_ABATE, 'FM0000000000000') CODIGO_BARRAS,
       EM.NOME_FANTASIA EMPRESA,
       EM.CGC
  FROM (SELECT 1 ORIGEM FROM DUAL UNION ALL SELECT 2 ORIGEM FROM DUAL UNION ALL SELECT 3 ORIGEM FROM DUAL) P
  LEFT JOIN MIRVO_PEC.REGISTRO_ABATE R
    ON SUBSTR(R.CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4)
   AND R.DATA_ABATE = :DATA_ABATE
   AND R.CODIGO_EMPRESA = :EMPRESA
  LEFT JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
  LEFT JOIN MIRVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = R.ID_ESPECIE
  LEFT JOIN MIRVO_PEC.DESTINO_ABATE D
    ON D.ID_DESTINO_ABATE = DECODE(CAST(:BANDA AS VARCHAR(2)), 'B', NVL(R.PROCEDENCIA_CLASSFINAL_B, R.PROCEDENCIA_CLASSFINAL),
                                   R.PROCEDENCIA_CLASSFINAL)
  LEFT JOIN MIRVO_PEC.CARCACA_PESAGEM CP ON CP.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
  LEFT JOIN MIRVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = R.CODIGO_EMPRESA
 ORDER BY P.ORIGEM)sql";

// A 100 x 70 mm label; coordinates are written for 8 dots per millimetre (203 dpi) and scaled.
QString zplTemplate(int dotsPerMm)
{
    // Coordinates are multiplied before the integer division, so d(800) gives 800, 1200 and 2400
    // at 8, 12 and 24 dots per millimetre; odd values truncate, as d(3) at 12 gives 36 / 8 = 4.
    auto d = [dotsPerMm](int dots203) { return QString::number(dots203 * dotsPerMm / 8); };
    QString z;
    // At 8 dots per millimetre ^PW800 and ^LL560 are the 100 x 70 mm of the label; ^CI28 selects
    // UTF-8 field data.
    z += QStringLiteral("^XA\n^CI28\n^PW%1\n^LL%2\n^LH0,0\n").arg(d(800), d(560));
    // Recalls the stored graphic LOGO.GRF, the single file of package 1 written below.
    z += QStringLiteral("^FO%1,%2^XGR:LOGO.GRF,1,1^FS\n").arg(d(30), d(24));
    // The <<NAME>> markers match the column aliases of kTemplateLayoutSql, here the company's
    // trade name.
    z += QStringLiteral("^FO%1,%2^A0N,%3,%3^FD<<EMPRESA>>^FS\n").arg(d(110), d(30), d(34));
    z += QStringLiteral("^FO%1,%2^A0N,%3,%3^FDCNPJ <<CGC>>^FS\n").arg(d(110), d(70), d(24));
    // A box 760 wide and 3 high with a border of 3 is drawn solid, giving a horizontal rule under
    // the header.
    z += QStringLiteral("^FO%1,%2^GB%3,%4,%4^FS\n").arg(d(20), d(105), d(760), d(3));
    z += QStringLiteral("^FO%1,%2^A0N,%3,%3^FDCRACHA <<CRACHA>>^FS\n").arg(d(30), d(125), d(56));
    z += QStringLiteral("^FO%1,%2^A0N,%3,%3^FDSEQ. <<SEQUENCIA>>   BANDA <<BANDA>>^FS\n")
             .arg(d(30), d(195), d(36));
    z += QStringLiteral("^FO%1,%2^A0N,%3,%3^FDABATE <<DATA_ABATE>>   LOTE <<NUMERO_LOTE>>^FS\n")
             .arg(d(30), d(245), d(32));
    z += QStringLiteral("^FO%1,%2^A0N,%3,%3^FD<<ESPECIE>> - <<DESTINO>>^FS\n").arg(d(30), d(290), d(32));
    z += QStringLiteral("^FO%1,%2^A0N,%3,%3^FD<<PECA>>^FS\n").arg(d(30), d(340), d(48));
    z += QStringLiteral("^FO%1,%2^A0N,%3,%3^FDPESO <<PESO>> KG^FS\n").arg(d(30), d(400), d(48));
    // Mode A lets the printer pack the record number's digits in pairs: in the default mode each digit takes
    // a whole symbol character and the code runs past the label's right edge.
    z += QStringLiteral("^FO%1,%2^BY%3^BCN,%4,Y,N,N,A^FD<<CODIGO_BARRAS>>^FS\n")
             .arg(d(430), d(380), d(2), d(90));
    // SIF.GRF is the first file of package 2, which the links below attach to the template layout.
    z += QStringLiteral("^FO%1,%2^XGR:SIF.GRF,1,1^FS\n").arg(d(640), d(125));
    z += QStringLiteral("^PQ1,0,1,Y\n^XZ\n");
    return z;
}

// A monochrome GRF download (~DG) of a square frame with a cross, side rounded up to whole bytes.
QString grf(const QString& name, int side)
{
    // Rows are padded to whole bytes: a side of 20 needs 3 bytes and leaves 4 zero bits at the end
    // of each row.
    const int bytesPerRow = (side + 7) / 8;
    QString data;
    for (int y = 0; y < side; ++y) {
        QByteArray row(bytesPerRow, '\0');
        for (int x = 0; x < side; ++x) {
            // A pixel is set on the four borders and on both diagonals, which draws the frame with
            // its cross.
            const bool on = y == 0 || y == side - 1 || x == 0 || x == side - 1 || x == y || x == side - 1 - y;
            if (on)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        // Each byte becomes two uppercase hex digits, and the rows follow one another without
        // separators.
        data += QString::fromLatin1(row.toHex().toUpper());
    }
    // ~DG takes the total byte count in five digits and the bytes per row in three: a side of 24
    // gives 00072 and 003.
    return QStringLiteral("~DGR:%1,%2,%3,%4\n")
        .arg(name)
        .arg(bytesPerRow * side, 5, 10, QLatin1Char('0'))
        .arg(bytesPerRow, 3, 10, QLatin1Char('0'))
        .arg(data);
}

// One field of a line of the fixed-width export layout, inserted as a row of LAYOUT_EXP_CAMPO.
struct Field
{
    const char* type; // "V" constant, "C" column
    const char* content;
    // An empty format is stored as null through text().
    const char* format;
    // Width in characters; the export layout's SEQ field, for instance, takes 4 for format 0000.
    int width;
    const char* name;
};

void insertFields(Connection& c, qint64 layout,
                  const std::initializer_list<std::initializer_list<Field>>& lines)
{
    // Line ORDEM runs from 1 over the whole layout, while field ORDEM restarts at 1 on every line
    // through position.
    int order = 0;
    qint64 line = layout * 100;
    qint64 field = layout * 1000;
    for (const auto& fields : lines) {
        ++line;
        insert(c, "MIRVO_VEN.LAYOUT_EXP_REGISTRO",
               {{"ID_LAYOUT_EXP_REGISTRO", line},
                {"ID_LAYOUT_EXP", layout},
                {"ORDEM", ++order},
                {"DESCRICAO", QStringLiteral("LINHA %1").arg(order)}});
        int position = 0;
        for (const Field& f : fields)
            insert(c, "MIRVO_VEN.LAYOUT_EXP_CAMPO",
                   {{"ID_LAYOUT_EXP_CAMPO", ++field},
                    {"ID_LAYOUT_EXP_REGISTRO", line},
                    {"ORDEM", ++position},
                    {"TIPO", QLatin1String(f.type)},
                    {"FORMATO", text(QString::fromUtf8(f.format))},
                    {"TAMANHO", f.width},
                    {"CONTEUDO", QString::fromUtf8(f.content)},
                    {"NOME", QString::fromUtf8(f.name)}});
    }
}

} // namespace

void fillLabels(Plant& plant)
{
    Connection& c = plant.connection;
    const DemoPlantOptions& o = plant.options;
    // The two flags cover every case: without templateLabel only the template layout is active,
    // with it only the export layout, and labelLayoutActive switches both on.
    const bool exportActive = o.templateLabel || o.labelLayoutActive;
    const bool templateActive = !o.templateLabel || o.labelLayoutActive;
    insert(c, "MIRVO_VEN.LAYOUT_EXP",
           {{"ID_LAYOUT_EXP", kExportLayout},
            {"DESCRICAO", QString::fromUtf8("ETIQUETA CARCAÇA - CLASSIFICAÇÃO FINAL")},
            {"SQL", QString::fromUtf8(kExportLayoutSql)},
            {"NOVO_LAYOUT", 0},
            {"ATIVO", flag(exportActive)}});
    // Each inner list is one printed line; type V prints the content as text, type C the query
    // column of that name.
    insertFields(c, kExportLayout,
                 {
                     {{"V", "FRIGORIFICO SERRA AZUL - SIF 4321", "", 34, "Cabeçalho"}},
                     {{"V", "CNPJ: ", "", 6, "Rótulo CNPJ"}, {"C", "CGC", "", 18, "CNPJ"}},
                     {{"V", "CRACHA: ", "", 8, "Rótulo crachá"},
                      {"C", "CRACHA", "", 10, "Crachá"},
                      {"V", " SEQ: ", "", 6, "Rótulo sequência"},
                      {"C", "SEQUENCIA_ABATE", "0000", 4, "Sequência de abate"}},
                     {{"V", "ABATE: ", "", 7, "Rótulo abate"},
                      {"C", "DATA_ABATE", "DD/MM/YYYY", 10, "Data de abate"},
                      {"V", " LOTE: ", "", 7, "Rótulo lote"},
                      {"C", "NUMERO_LOTE", "99990", 6, "Lote"}},
                     {{"C", "ESPECIE", "", 16, "Gênero"},
                      {"V", " ", "", 1, "Espaço"},
                      {"C", "DESTINO", "", 10, "Destino"}},
                     {{"C", "PECA", "", 16, "Peça"},
                      {"V", " PESO: ", "", 7, "Rótulo peso"},
                      {"C", "PESO", "9G990D00", 8, "Peso da carcaça"},
                      {"V", " KG", "", 3, "Unidade"}},
                 });
    // The same template is stored at 8, 12 and 24 dots per millimetre, for printers of 203, 300
    // and 600 dpi.
    insert(c, "MIRVO_VEN.LAYOUT_EXP",
           {{"ID_LAYOUT_EXP", kTemplateLayout},
            {"DESCRICAO", QString::fromUtf8("ETIQUETA CARCAÇA ZEBRA - CLASSIFICAÇÃO FINAL")},
            {"SQL", QString::fromUtf8(kTemplateLayoutSql)},
            {"NOVO_LAYOUT", 1},
            {"LAYOUT_ETIQUETA", zplTemplate(8)},
            {"LAYOUT_ETIQUETA_300DPI", zplTemplate(12)},
            {"LAYOUT_ETIQUETA_600DPI", zplTemplate(24)},
            {"ATIVO", flag(templateActive)}});
    // Layout 90 reuses the export query but is always stored inactive.
    insert(c, "MIRVO_VEN.LAYOUT_EXP",
           {{"ID_LAYOUT_EXP", 90},
            {"DESCRICAO", QString::fromUtf8("ETIQUETA CARCAÇA (MODELO ANTIGO)")},
            {"SQL", QString::fromUtf8(kExportLayoutSql)},
            {"NOVO_LAYOUT", 0},
            {"ATIVO", 0}});

    struct Package
    {
        int id;
        const char* description;
        std::initializer_list<const char*> files;
    };
    const Package packages[] = {{1, "LOGOTIPO SERRA AZUL", {"LOGO.GRF"}},
                                {2, "SELOS SIF", {"SIF.GRF", "SIFMI.GRF"}},
                                {3, "SELOS EXPORTAÇÃO", {"UE.GRF", "CHINA.GRF"}}};
    // The file key runs on across packages, 1 to 5, so the image sides are 24, 32, 40, 48 and 56,
    // all whole bytes per row.
    int file = 0;
    for (const Package& p : packages) {
        insert(c, "MIRVO_PCP.PACOTE_GRF",
               {{"ID_PACOTE_GRF", p.id}, {"DESCRICAO", QString::fromUtf8(p.description)}});
        for (const char* name : p.files) {
            ++file;
            insert(c, "MIRVO_PCP.ARQUIVOS_GRF",
                   {{"ID_ARQUIVOS_GRF", file},
                    {"ID_PACOTE_GRF", p.id},
                    {"NOME_ARQUIVO", QLatin1String(name)},
                    {"ARQUIVO", grf(QLatin1String(name), 16 + 8 * file)}});
        }
    }
    // The template layout needs the logo and the inspection seal; the export layout only the seal.
    const std::pair<qint64, int> links[] = {{kTemplateLayout, 1}, {kTemplateLayout, 2}, {kExportLayout, 2}};
    // Each pair links one layout to one package; the packages must already be inserted.
    for (const auto& [layout, package] : links)
        insert(c, "MIRVO_VEN.LAYOUT_EXP_GRF", {{"ID_LAYOUT_EXP", layout}, {"ID_PACOTE_GRF", package}});
}

} // namespace mirvo::db::demo::detail
