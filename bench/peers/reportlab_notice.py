#!/usr/bin/env python3
"""The notice's front pages with ReportLab, as a team would write them there:
a platypus table of the report's columns (rows from `antemortem rows`, TSV),
its header repeated on every page, a row per destination group where the
destination changes, and the page footer with the page number.

Usage: reportlab_notice.py ROWS.tsv OUT.pdf
"""
import csv
import sys

from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.units import mm
from reportlab.platypus import LongTable, Paragraph, SimpleDocTemplate, TableStyle

# Column edges of the front layout, in mm.
EDGES = [0, 7.4, 30.7, 41.8, 52.1, 90.5, 140.0, 145.0, 149.5, 158.2, 197.3]
WIDTHS = [(b - a) * mm for a, b in zip(EDGES, EDGES[1:])]
HEADER = ["Nº Lote", "Nº Curral", "Machos", "Fêmeas", "Proprietário", "Propriedade/Município", "UF",
          "M - Transp", "TP - Viag", "GUIA DE TRÂNSITO ANIMAL (GTA)"]
# Columns that wrap (memos) get a paragraph; the others a plain string.
WRAPPING = {1, 4, 5, 9}
FOOTNOTES = [
    "( 1 ) Dar o nome também da propriedade e do proprietário",
    "( 2 ) Abreviaturas para meio de transporte: Caminhão = CA; Trem = TR; A Pé = AP; Barco ou Chata = BA.",
    "( 3 ) Tempo total de viagem, desde a saída da propriedade.",
    "( 4 ) Segregar de acordo com a habilitação documental permitida e indicada pela empresa.",
]


def main(rows_path, out_path):
    with open(rows_path, newline="", encoding="utf-8") as f:
        reader = csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
        rows = list(reader)
    cell = ParagraphStyle("cell", fontName="Helvetica", fontSize=7, leading=8)
    head = ParagraphStyle("head", fontName="Helvetica-Bold", fontSize=8, leading=9, alignment=1)
    data = [[Paragraph(text, head) for text in HEADER]]
    style = [
        ("GRID", (0, 0), (-1, -1), 0.5, colors.black),
        ("FONT", (0, 1), (-1, -1), "Helvetica", 7),
        ("VALIGN", (0, 0), (-1, -1), "TOP"),
        ("ALIGN", (2, 1), (3, -1), "RIGHT"),
    ]
    group = None
    for row in rows:
        if row["DESCRICAO_PROCEDENCIA"] != group:
            group = row["DESCRICAO_PROCEDENCIA"]
            index = len(data)
            data.append(["INDICAÇÃO DE PRÉ HABILITAÇÃO (4)  " + row["SIGLA_DESTINO"]] + [""] * 9)
            style += [("SPAN", (0, index), (-1, index)), ("ALIGN", (0, index), (-1, index), "CENTER"),
                      ("FONT", (0, index), (-1, index), "Helvetica-Bold", 8)]
        values = [row["SEQUENCIA"], row["CURRAL"], row["QUANTIDADE_MACHO"], row["QUANTIDADE_FEMEA"],
                  row["PECUARISTA"], row["PROCEDENCIA"], row["PROPRIEDADE_UF"], "CA", row["TEMPO_VIAGEM"],
                  row["ATESTADO_SANITARIO"]]
        data.append([Paragraph(v, cell) if i in WRAPPING else v for i, v in enumerate(values)])
    table = LongTable(data, colWidths=WIDTHS, repeatRows=1)
    table.setStyle(TableStyle(style))

    first = rows[0] if rows else {}

    def page(canvas, doc):
        canvas.saveState()
        canvas.setFont("Helvetica-Bold", 9)
        canvas.drawCentredString(A4[0] / 2, A4[1] - 12 * mm, "FORMULÁRIO DE COMUNICAÇÃO DE ABATE E DE INSPEÇÃO \"ANTE MORTEM\"")
        canvas.setFont("Helvetica", 7)
        canvas.drawString(6.35 * mm, A4[1] - 17 * mm, "Firma: " + first.get("EMPRESA", ""))
        canvas.setFont("Helvetica", 8)
        for i, note in enumerate(FOOTNOTES):
            canvas.drawString(6.35 * mm, 45 * mm - i * 3.6 * mm, note)
        canvas.setFont("Helvetica-Bold", 10)
        canvas.drawString(6.35 * mm, 15 * mm, "Data: " + first.get("P_DATA_COMUNICACAO", ""))
        canvas.setFont("Helvetica", 9)
        canvas.drawString(181 * mm, 15 * mm, "Pag.: %d" % doc.page)
        canvas.restoreState()

    doc = SimpleDocTemplate(out_path, pagesize=A4, leftMargin=6.35 * mm, rightMargin=6.35 * mm,
                            topMargin=22 * mm, bottomMargin=50 * mm, title="Relatório Ante Mortem")
    doc.build([table], onFirstPage=page, onLaterPages=page)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
