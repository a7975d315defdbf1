// node-soap serving our generated WSDLs on 127.0.0.1, for the interop tests.
// Usage: node server.js WSDL_DIR
// Prints "PORT <n>" once listening; stops when its standard input closes.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const soap = require('soap');

const dir = process.argv[2];
const list = (x) => (x === undefined || x === null ? [] : Array.isArray(x) ? x : [x]);
// Decimal texts added exactly, as integers of 1e-6.
const micro = (t) => {
  const [i, f = ''] = String(t).split('.');
  const neg = i.startsWith('-');
  const v = BigInt(i.replace('-', '') || '0') * 1000000n + BigInt((f + '000000').slice(0, 6));
  return neg ? -v : v;
};
const decimal = (m) => {
  const neg = m < 0n; if (neg) m = -m;
  const s = (m / 1000000n).toString() + '.' + (m % 1000000n).toString().padStart(6, '0');
  return (neg ? '-' : '') + s;
};
const dateText = (d) => (d instanceof Date ? d.toISOString() : String(d));
const isNil = (v) => v === null || (v && typeof v === 'object' && v.$attributes && /nil/.test(JSON.stringify(v.$attributes)));
const situacoes = ['Nova', 'EmTransporte', 'Cancelada'];

const cargas = {
  AdicionarCarga(args) {
    const c = args.cargaIntegracao;
    const produtos = list(c.Produtos && c.Produtos.Produto);
    const lotes = produtos.flatMap((p) => list(p.ProdutoLotes && p.ProdutoLotes.Lote));
    const total = produtos.reduce((s, p) => s + micro(p.ValorUnitario) * BigInt(p.Quantidade ? Number(p.Quantidade) : 1), 0n);
    return {
      AdicionarCargaResult: {
        CodigoMensagem: produtos.length * 100 + lotes.length,
        DataRetorno: lotes.map((l) => dateText(l.DataValidade)).join(','),
        Mensagem: [c.AcondicionamentoCarga, c.PesoBruto, decimal(total), c.Adicional1 === undefined || isNil(c.Adicional1) ? 'nil' : 'set:' + c.Adicional1].join('|'),
        Objeto: {
          Destinatario: { CPFCNPJ: 'D-' + (c.Remetente ? c.Remetente.CPFCNPJ : ''), Cliente: true },
          protocoloIntegracaoCarga: produtos.length,
          protocoloIntegracaoPedido: lotes.length,
        },
        Status: true,
      },
    };
  },
  BuscarCarga(args) {
    const n = Number(args.protocolo.protocoloIntegracaoCarga);
    const cargas = [];
    for (let i = 1; i <= n; i++) {
      cargas.push({
        AcondicionamentoCarga: ['Paletizado', 'Granel', 'Outros'][i % 3],
        PesoBruto: i + '.50',
        Produtos: {
          Produto: [{
            ProdutoLotes: { Lote: [{ DataValidade: new Date(Date.UTC(2030, 0, i, 12, 0, 0)).toISOString(), QuantidadeLote: '0.001' }] },
            ValorUnitario: '12345678901234567890.' + String(i).padStart(2, '0'),
          }],
        },
      });
    }
    return { BuscarCargaResult: { CodigoMensagem: n, Objeto: { CargaIntegracao: cargas }, Status: true } };
  },
  BuscarSituacaoCarga(args) {
    const base = Number(args.protocolo.protocoloIntegracaoCarga);
    return {
      BuscarSituacaoCargaResult: {
        Objeto: {
          CargaSituacao: situacoes.map((s, i) => ({
            Mensagem: i === 1 ? null : 'situacao ' + s,
            NumeroCarga: 'C' + (base + i),
            ProtocoloCarga: base + i,
            SituacaoCarga: s,
          })),
        },
        Status: true,
      },
    };
  },
  SolicitarCancelamentoDaCarga(args) {
    const nil = isNil(args.motivoDoCancelamento) || args.motivoDoCancelamento === undefined;
    return {
      SolicitarCancelamentoDaCargaResult: {
        CodigoMensagem: Number(args.protocoloIntegracaoCarga) * 2,
        Mensagem: 'por ' + args.usuarioERPSolicitouCancelamento,
        Objeto: nil ? 'EmCancelamento' : 'Cancelada',
        Status: !nil,
      },
    };
  },
  AtualizarValorFrete(args) {
    const comps = list(args.valorFrete.ComponentesAdicionais && args.valorFrete.ComponentesAdicionais.ComponenteAdicional);
    const sum = comps.reduce((s, c) => s + micro(c.ValorComponente), 0n) + micro(args.valorFrete.ValorTotalAReceber);
    return {
      AtualizarValorFreteResult: {
        CodigoMensagem: comps.length,
        Mensagem: decimal(sum),
        Status: comps.every((c) => String(c.DescontarValorTotalAReceber) === 'true'),
      },
    };
  },
};

const cep = {
  ConsultaCep(args) {
    return {
      return: [1, 2].map((i) => ({
        cod_munic: String(i), cep: args.cep, endereco: 'Rua ' + i + ' ' + args.pInfo, uf: 'SP', nome_munic: 'São Paulo', bairro: 'Centro',
      })),
    };
  },
  AS_ApplyUpdates(args) {
    return { return: args.ProviderName + '!', OwnerData: 'owner:' + args.OwnerData, ErrorCount: Number(args.MaxErrors) + 1 };
  },
};

// The three interfaces that keep types in their own namespace, beside the
// operations' wrapper elements.
const transacional = {
  execute(args) {
    const fields = list(args.arg0.fields);
    return { return: { fields: fields.reverse().map((f) => ({ key: f.key, value: args.arg0.context + ':' + f.value })) } };
  },
};
const invoiceCare = {
  ObterDadosNFe(args) { return { ObterDadosNFeResult: args.userName + '|' + args.chaveNFe }; },
};
const sivira = {
  Autenticar(args) { return { AutenticarResult: { Id: args.Login.length, Mensagem: 'Olá, ' + args.Login, Identificador: args.Senha } }; },
};

// node-soap hands typed (SOAP-encoded) values over as { $value, attributes }
// and nil as an object holding only its attributes: plain values and null.
const plain = (x) => {
  if (x === null || typeof x !== 'object' || x instanceof Date) return x;
  if (Array.isArray(x)) return x.map(plain);
  const nil = x.attributes && /nil/.test(JSON.stringify(x.attributes)) && /true|1/.test(JSON.stringify(x.attributes));
  if ('$value' in x) return nil ? null : plain(x.$value);
  const out = {};
  let keys = 0;
  for (const [k, v] of Object.entries(x)) {
    if (k === 'attributes' || k === '$attributes') continue;
    out[k] = plain(v);
    keys++;
  }
  return nil && keys === 0 ? null : out;
};

const wrap = (handlers) => {
  const port = {};
  for (const [name, fn] of Object.entries(handlers)) {
    port[name] = (args) => {
      if (process.env.SOAP_INTEROP_DEBUG) process.stderr.write(name + ' ' + JSON.stringify(args) + '\n');
      try { return fn(plain(args)); } catch (e) { throw { Fault: { faultcode: 'soap:Server', faultstring: String(e && e.stack || e) } }; }
    };
  }
  return port;
};

const server = http.createServer((req, res) => { res.statusCode = 404; res.end(); });
server.listen(0, '127.0.0.1', () => {
  const load = (name) => fs.readFileSync(path.join(dir, name + '.wsdl'), 'utf8');
  soap.listen(server, '/ICargas', { ICargasService: { ICargasPort: wrap(cargas) } }, load('ICargas'));
  soap.listen(server, '/ISDMCep', { ISDMCepService: { ISDMCepPort: wrap(cep) } }, load('ISDMCep'));
  for (const [name, handlers] of [['WSTransacional', transacional], ['InvoiceCareServicesSoap', invoiceCare],
    ['SiviraFullWebServiceSoap', sivira]])
    soap.listen(server, '/' + name, { [name + 'Service']: { [name + 'Port']: wrap(handlers) } }, load(name));
  process.stdout.write('PORT ' + server.address().port + '\n');
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
