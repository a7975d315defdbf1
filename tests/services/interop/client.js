// node-soap's client building a request from our generated WSDL, for the
// interop tests. Usage: node client.js WSDL_FILE OPERATION ARGS.json
// The request goes to a throwaway listener on 127.0.0.1 that keeps its body
// and answers with a fault; the body is printed on standard output.
'use strict';
const http = require('http');
const fs = require('fs');
const soap = require('soap');

const [wsdl, operation, argsFile] = process.argv.slice(2);
const args = JSON.parse(fs.readFileSync(argsFile, 'utf8'));
let body = '';
const listener = http.createServer((req, res) => {
  req.setEncoding('utf8');
  req.on('data', (chunk) => { body += chunk; });
  req.on('end', () => {
    res.statusCode = 500;
    res.setHeader('Content-Type', 'text/xml');
    res.end('<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault>'
      + '<faultcode>soap:Server</faultcode><faultstring>kept</faultstring></soap:Fault></soap:Body></soap:Envelope>');
  });
});
listener.listen(0, '127.0.0.1', async () => {
  try {
    const client = await soap.createClientAsync(wsdl, { endpoint: 'http://127.0.0.1:' + listener.address().port + '/' });
    await client[operation + 'Async'](args).catch(() => {});
    process.stdout.write(body);
    listener.close();
  } catch (e) {
    process.stderr.write(String(e && e.stack || e) + '\n');
    process.exit(1);
  }
});
