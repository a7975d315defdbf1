"""Prints an .xlsx workbook as JSON, read with openpyxl (an independent reader):
{"sheets": [{"name": ..., "cells": [[row, column, type, value, number_format], ...],
             "widths": {"A": width, ...}}]}
Rows and columns count from 1; types are openpyxl's ("n", "s", "d", "b", ...).
Texts are decoded as spreadsheet programs read them: _xHHHH_ stands for the
character U+HHHH (so _x005F_ for "_"), which openpyxl leaves undecoded."""
import datetime
import json
import re
import sys

import openpyxl


ESCAPED_CHARACTER = re.compile("_x([0-9A-Fa-f]{4})_")


def value_of(cell):
    v = cell.value
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return v.isoformat()
    if isinstance(v, str):
        return ESCAPED_CHARACTER.sub(lambda m: chr(int(m.group(1), 16)), v)
    return v


def main(path):
    book = openpyxl.load_workbook(path)
    out = {"sheets": []}
    for sheet in book.worksheets:
        cells = []
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                cells.append([cell.row, cell.column, cell.data_type, value_of(cell), cell.number_format])
        widths = {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth}
        out["sheets"].append({"name": sheet.title, "cells": cells, "widths": widths})
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
