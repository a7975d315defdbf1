#!/usr/bin/env bash
# Times boleto title payloads as JSON Lines for 100,000 rows:
# - in one process (Google Benchmark bench_boleto_json, when built): with the
#   rows already read, and with the query that reads them;
# - the whole `antemortem boleto-json` command over a statement that makes
#   100,000 titles, output to /dev/null: wall time and rows per second.
# Usage: scripts/bench-boleto-json.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bin="$build/bin"
work="$build/bench-boleto-json"
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
if [ -x "$bin/bench_boleto_json" ]; then
  "$bin/bench_boleto_json"
fi
db="$work/db"
[ -f "$db/ZARIZ.db" ] || "$bin/antemortem" demo-db --out "$db" --days 1 --lots-per-day 1 --force >/dev/null 2>&1
rows=100000
cat > "$work/titles.sql" <<SQL
with recursive n(i) as (select 1 union all select i + 1 from n where i < $rows)
select 'Pagável em qualquer banco até o vencimento' as LOCAL_PAGAMENTO, '12345' as CONTA_CORRENTE_DEFAULT,
  '6' as DIGITO_CONTA_CORRENTE_DEFAULT, '17' as ID_ESPECIE_COBRANCA, '341' as CODIGO_BANCO,
  printf('%014d', 11222333000100 + i) as CNPJ_CLIENTE, printf('financeiro%d@cliente.com.br', i) as EMAIL_FINANCEIRO,
  printf('%d', i % 2000) as ENDERECO_NUMERO_PLUGBOLETO, 'Centro' as BAIRRO, printf('%08d', 79000000 + i % 1000) as CEP,
  'Campo Grande' as CIDADE, 'Sala ' || (i % 30) as COMPLEMENTO_CEDENTE, 'Rua das Flores' as ENDERECO,
  'Brasil' as SacadoEnderecoPais, 'MS' as UF, printf('Frigorífico Cliente %d Ltda', i) as NOME_CLIENTE,
  '6733334444' as SacadoTelefone, '67999998888' as SacadoCelular, '01/03/2026' as DATA_EMISSAO,
  '01/04/2026' as DATA_VENCIMENTO, printf('%011d', i) as NUMERO_TITULO_BANCO, i as NUMERO_TITULO,
  (i % 100000) / 100.0 + 0.005 as VALOR, 'N' as ACEITE_COBRANCA, 'DM' as TituloDocEspecie, null as DATA_DESCONTO,
  0 as DESCONTO, '0' as TituloCodigoMulta, null as TituloDataMulta, 2.0 as MULTA, '0' as TituloCodProtesto,
  5 as DIAS_PROTESTO
from n
SQL
echo "boleto-json command, $rows rows (best of three):"
best=""
for run in 1 2 3; do
  start=$(date +%s.%N)
  "$bin/antemortem" boleto-json --db "$db" --sql "$work/titles.sql" > "$work/titles.jsonl"
  end=$(date +%s.%N)
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
  if [ -z "$best" ] || awk -v s="$seconds" -v b="$best" 'BEGIN { exit !(s < b) }'; then best=$seconds; fi
done
lines=$(wc -l < "$work/titles.jsonl")
awk -v n="$lines" -v s="$best" 'BEGIN { printf "lines %d, seconds %.2f, rows/s %.0f\n", n, s, n / s }'
