// node-soap loading each of our generated WSDLs and describing its
// operations, for the interop tests. Usage: node describe.js WSDL_DIR
// Prints one JSON object: per interface (file INTERFACE.wsdl), per operation,
// the names of the input and output parts node-soap found, or the error it
// gave loading the WSDL.
'use strict';
const fs = require('fs');
const path = require('path');
const soap = require('soap');

// Names of a described message: its elements ("Itens[]" for repeating ones),
// without node-soap's own bookkeeping keys.
const names = (message) => Object.keys(message || {})
  .filter((k) => k !== 'targetNSAlias' && k !== 'targetNamespace')
  .map((k) => k.replace(/\[\]$/, ''));

(async () => {
  const dir = process.argv[2];
  const out = {};
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.wsdl')).sort()) {
    const iface = file.slice(0, -5);
    try {
      const client = await soap.createClientAsync(path.join(dir, file));
      const ops = {};
      for (const service of Object.values(client.describe()))
        for (const port of Object.values(service))
          for (const [name, op] of Object.entries(port))
            ops[name] = { input: names(op.input), output: names(op.output) };
      out[iface] = { operations: ops };
    } catch (e) {
      out[iface] = { error: String(e && e.message || e) };
    }
  }
  process.stdout.write(JSON.stringify(out) + '\n');
})();
