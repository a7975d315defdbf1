#!/usr/bin/env python3
"""The notice's front pages as an HTML table for a browser to print: the
report's columns (rows from `antemortem rows`, TSV), a header the browser
repeats on every printed page (thead), a row per destination group where the
destination changes, and the page number in the page's bottom margin.

Usage: html_notice.py ROWS.tsv OUT.html
"""
import csv
import html
import sys

EDGES = [0, 7.4, 30.7, 41.8, 52.1, 90.5, 140.0, 145.0, 149.5, 158.2, 197.3]
HEADER = ["Nº Lote", "Nº Curral", "Machos", "Fêmeas", "Proprietário", "Propriedade/Município", "UF",
          "M - Transp", "TP - Viag", "GUIA DE TRÂNSITO ANIMAL (GTA)"]
STYLE = """
@page { size: A4; margin: 22mm 6.35mm 50mm 6.35mm;
  @bottom-left { content: "( 1 ) Dar o nome também da propriedade e do proprietário"; font: 8pt Arial; }
  @bottom-right { content: "Pag.: " counter(page); font: 9pt Arial; } }
body { font: 7pt Arial, sans-serif; margin: 0; }
table { border-collapse: collapse; width: 197.3mm; table-layout: fixed; }
th, td { border: 0.5pt solid black; padding: 0.8mm 0.6mm; vertical-align: top; }
th { font: bold 8pt Arial, sans-serif; }
td.n { text-align: right; }
tr { break-inside: avoid; }
tr.g td { text-align: center; font: bold 8pt Arial, sans-serif; }
"""


def main(rows_path, out_path):
    with open(rows_path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    e = html.escape
    out = ["<!DOCTYPE html><html><head><meta charset='utf-8'><title>Relatório Ante Mortem</title>",
           "<style>", STYLE, "</style></head><body>",
           "<h3>FORMULÁRIO DE COMUNICAÇÃO DE ABATE E DE INSPEÇÃO \"ANTE MORTEM\"</h3><table><colgroup>"]
    out += ["<col style='width:%.1fmm'>" % (b - a) for a, b in zip(EDGES, EDGES[1:])]
    out.append("</colgroup><thead><tr>" + "".join("<th>%s</th>" % e(h) for h in HEADER) + "</tr></thead><tbody>")
    group = None
    for row in rows:
        if row["DESCRICAO_PROCEDENCIA"] != group:
            group = row["DESCRICAO_PROCEDENCIA"]
            out.append("<tr class=g><td colspan=10>INDICAÇÃO DE PRÉ HABILITAÇÃO (4) %s</td></tr>" % e(row["SIGLA_DESTINO"]))
        values = [row["SEQUENCIA"], row["CURRAL"], row["QUANTIDADE_MACHO"], row["QUANTIDADE_FEMEA"],
                  row["PECUARISTA"], row["PROCEDENCIA"], row["PROPRIEDADE_UF"], "CA", row["TEMPO_VIAGEM"],
                  row["ATESTADO_SANITARIO"]]
        out.append("<tr>" + "".join("<td class=n>%s</td>" % e(v) if i in (2, 3) else "<td>%s</td>" % e(v)
                                    for i, v in enumerate(values)) + "</tr>")
    out.append("</tbody></table></body></html>")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
