#!/usr/bin/python3
"""Python's zeep as the second independent SOAP peer of the interop tests.

Usage: zeep_peer.py WSDL_DIR

Loads every WSDL of WSDL_DIR (INTERFACE.wsdl) with zeep, never touching the
network (the SOAP encoding schema comes from the stand-in beside this file),
serves them on 127.0.0.1 and then answers commands, one JSON object per line
on standard input, with one JSON object per line on standard output:

  {"cmd": "describe"}
      per interface: the operations zeep lists with their input and output
      parts, and the errors of compiling the WSDL's embedded schemas with
      lxml's XMLSchema ("schemaErrors", empty when they compile)
  {"cmd": "call", "wsdl": I, "operation": O, "endpoint": URL, "args": {...}}
      zeep's client calls O at URL; answers {"result": ...} or {"error": ...}
  {"cmd": "serve", "wsdl": I, "operation": O, "answer": {...}}
      the next request to http://127.0.0.1:PORT/I is read by zeep and
      answered with O's output built by zeep from "answer"
  {"cmd": "received"}
      the parts of the last request served, as zeep read them

The first line written is {"port": PORT}. Values travel as JSON with tags
for what JSON cannot hold exactly: {"int": "digits"}, {"decimal": "text"},
{"dateTime": "ISO text"} (no offset: a date without zone), {"base64": "..."},
{"double": "repr"}, {"nil": true} (written as xsi:nil; null is left out, as
zeep does),
and zeep's own types by their XML Schema name, {"xsd": "long", "value": V}
(a value of xs:anyType written with that xsi:type).
"""
import base64
import datetime
import decimal
import http.server
import json
import os
import sys
import tempfile
import threading
import traceback

from lxml import etree
import zeep
from zeep import helpers, xsd

HERE = os.path.dirname(os.path.abspath(__file__))
SOAP_ENC = "http://schemas.xmlsoap.org/soap/encoding/"
XS = "http://www.w3.org/2001/XMLSchema"
WSDL = "http://schemas.xmlsoap.org/wsdl/"
SOAP_ENV = "http://schemas.xmlsoap.org/soap/envelope/"
with open(os.path.join(HERE, "soap-encoding.xsd"), "rb") as f:
    SOAP_ENC_SCHEMA = f.read()


class LocalTransport(zeep.Transport):
    """Local files only; the SOAP encoding schema from the stand-in."""

    def __init__(self):
        super().__init__(timeout=30, operation_timeout=30)
        self.session.trust_env = False  # no proxy for 127.0.0.1

    def load(self, url):
        if url.rstrip("/") == SOAP_ENC.rstrip("/"):
            return SOAP_ENC_SCHEMA
        if url.startswith(("http:", "https:")):
            raise IOError("no network in the interop tests: " + url)
        return super().load(url)


# Typed JSON <-> Python values.
def to_python(v):
    if isinstance(v, list):
        return [to_python(x) for x in v]
    if isinstance(v, dict):
        if "int" in v and len(v) == 1:
            return int(v["int"])
        if "decimal" in v and len(v) == 1:
            return decimal.Decimal(v["decimal"])
        if "dateTime" in v and len(v) == 1:
            return datetime.datetime.fromisoformat(v["dateTime"].replace("Z", "+00:00"))
        if "base64" in v and len(v) == 1:
            return base64.b64decode(v["base64"])
        if "double" in v and len(v) == 1:
            return float(v["double"])
        if "nil" in v and len(v) == 1:
            return xsd.Nil
        if "xsd" in v:
            return xsd.AnyObject(getattr(xsd, XSD_TYPES[v["xsd"]])(), to_python(v["value"]))
        return {k: to_python(x) for k, x in v.items()}
    return v


XSD_TYPES = {"long": "Long", "int": "Int", "string": "String", "double": "Double", "boolean": "Boolean",
             "dateTime": "DateTime", "base64Binary": "Base64Binary", "decimal": "Decimal"}


def to_json(v):
    if isinstance(v, bool) or v is None or isinstance(v, str):
        return v
    if isinstance(v, int):
        return {"int": str(v)}
    if isinstance(v, decimal.Decimal):
        return {"decimal": format(v, "f")}
    if isinstance(v, float):
        return {"double": repr(v)}
    if isinstance(v, datetime.datetime):
        return {"dateTime": v.isoformat()}
    if isinstance(v, (bytes, bytearray)):
        return {"base64": base64.b64encode(v).decode()}
    if isinstance(v, (list, tuple)):
        return [to_json(x) for x in v]
    if isinstance(v, dict):
        return {k: to_json(x) for k, x in v.items()}
    if isinstance(v, etree._Element):
        return {"xml": etree.tostring(v, encoding="unicode")}
    obj = helpers.serialize_object(v, dict)
    if obj is v:
        return {"unknown": repr(v)}
    return to_json(obj)


def schema_errors(path, workdir):
    """Compiles the WSDL's embedded schemas with lxml: one schema per target
    namespace, imports resolved among them and the SOAP encoding stand-in."""
    doc = etree.parse(path)
    schemas = doc.getroot().findall("{%s}types/{%s}schema" % (WSDL, XS))
    errors = []
    files = {SOAP_ENC: os.path.join(HERE, "soap-encoding.xsd")}
    for i, schema in enumerate(schemas):
        ns = schema.get("targetNamespace", "")
        if ns in files:
            errors.append("two schemas with target namespace " + ns)
            continue
        files[ns] = os.path.join(workdir, "schema%d.xsd" % i)
    for i, schema in enumerate(schemas):
        ns = schema.get("targetNamespace", "")
        if files.get(ns) != os.path.join(workdir, "schema%d.xsd" % i):
            continue
        # A copy that declares every namespace in scope in the WSDL, since
        # QName values (type="q1:...") use them.
        copy = etree.Element(schema.tag, attrib=dict(schema.attrib), nsmap=schema.nsmap)
        for child in schema:
            copy.append(etree.fromstring(etree.tostring(child)))
        for imp in copy.findall("{%s}import" % XS):
            other = imp.get("namespace")
            if other not in files:
                errors.append("%s imports %s, which no schema declares" % (ns, other))
            else:
                imp.set("schemaLocation", files[other])
        etree.ElementTree(copy).write(files[ns])
    if errors:
        return errors
    # One schema importing them all compiles every one of them once.
    driver = etree.Element("{%s}schema" % XS, nsmap={"xs": XS})
    for ns, file in files.items():
        etree.SubElement(driver, "{%s}import" % XS, namespace=ns, schemaLocation=file)
    try:
        etree.XMLSchema(driver)
    except etree.XMLSchemaParseError as e:
        errors.extend(str(entry) for entry in e.error_log)
        if not errors:
            errors.append(str(e))
    return errors


def parts(message):
    """The part names of an operation's message as zeep reads the WSDL:
    the wrapper's elements (document style) or the message parts (RPC)."""
    if message is None or message.body is None:
        return []
    return [name for name, _ in message.body.type.elements]


def read_parts(message, envelope):
    """The parts of a message as zeep reads them: {part: value} (for the
    document style, the wrapper's elements)."""
    read = message._deserialize_body(envelope.find("{%s}Body" % SOAP_ENV))
    return to_json(read.get("body", read))


class Peer:
    def __init__(self, wsdl_dir):
        self.clients = {}
        self.dir = wsdl_dir
        for name in sorted(os.listdir(wsdl_dir)):
            if name.endswith(".wsdl"):
                self.clients[name[:-5]] = zeep.Client(os.path.join(wsdl_dir, name), transport=LocalTransport())
        self.lock = threading.Lock()
        self.serving = None
        self.received = None

    def binding(self, iface):
        client = self.clients[iface]
        service = next(iter(client.wsdl.services.values()))
        port = next(iter(service.ports.values()))
        return port.binding

    def describe(self):
        out = {}
        with tempfile.TemporaryDirectory() as work:
            for iface in self.clients:
                ops = {}
                for name, op in self.binding(iface)._operations.items():
                    ops[name] = {"input": parts(op.input), "output": parts(op.output)}
                sub = os.path.join(work, iface)
                os.mkdir(sub)
                out[iface] = {"operations": ops,
                              "schemaErrors": schema_errors(os.path.join(self.dir, iface + ".wsdl"), sub)}
        return out

    def call(self, iface, operation, endpoint, args):
        """zeep's client calls the operation; the answer's parts as zeep read
        them (by part name, like "received", not zeep's unwrapped result)."""
        client = self.clients[iface]
        service = client.create_service(self.binding(iface).name, endpoint)
        with client.settings(raw_response=True):
            response = getattr(service, operation)(**to_python(args))
        op = self.binding(iface).get(operation)
        envelope = etree.fromstring(response.content)
        fault = envelope.find("{%s}Body/{%s}Fault" % (SOAP_ENV, SOAP_ENV))
        if fault is not None:
            return {"fault": {"code": fault.findtext("faultcode"), "text": fault.findtext("faultstring")}}
        return {"result": read_parts(op.output, envelope)}

    def serve(self, iface, operation, answer):
        with self.lock:
            self.serving = (iface, operation, answer)
            self.received = None
        return {"ok": True}

    def handle(self, path, body):
        """A request to /INTERFACE: its parts read by zeep, kept, and the
        prepared answer of that operation written by zeep."""
        with self.lock:
            iface, operation, answer = self.serving
        if path.strip("/") != iface:
            raise ValueError("request to %s, expected /%s" % (path, iface))
        op = self.binding(iface).get(operation)
        read = read_parts(op.input, etree.fromstring(body))
        with self.lock:
            self.received = read
        reply = op.output.serialize(**to_python(answer))
        return etree.tostring(reply.content, xml_declaration=True, encoding="utf-8")


def main():
    peer = Peer(sys.argv[1])

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            try:
                status, reply = 200, peer.handle(self.path, body)
            except Exception:
                status = 500
                reply = ('<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>'
                         "<soap:Fault><faultcode>soap:Server</faultcode><faultstring></faultstring>"
                         "</soap:Fault></soap:Body></soap:Envelope>").encode()
                sys.stderr.write(traceback.format_exc())
            self.send_response(status)
            self.send_header("Content-Type", "text/xml; charset=utf-8")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"port": server.server_address[1]}), flush=True)
    for line in sys.stdin:
        if not line.strip():
            continue
        try:
            cmd = json.loads(line)
            kind = cmd["cmd"]
            if kind == "describe":
                out = peer.describe()
            elif kind == "call":
                out = peer.call(cmd["wsdl"], cmd["operation"], cmd["endpoint"], cmd.get("args", {}))
            elif kind == "serve":
                out = peer.serve(cmd["wsdl"], cmd["operation"], cmd.get("answer", {}))
            elif kind == "received":
                with peer.lock:
                    out = {"request": peer.received}
            else:
                out = {"error": "unknown command " + kind}
        except Exception as e:
            sys.stderr.write(traceback.format_exc())
            out = {"error": "%s: %s" % (type(e).__name__, e)}
        print(json.dumps(out), flush=True)
    server.shutdown()


if __name__ == "__main__":
    main()
