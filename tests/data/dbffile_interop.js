// Reads or writes a dBase table with the npm package dbffile, so that the
// tests can check Tarvo's tables against a reader and writer of another make.
//
//   node dbffile_interop.js read TABLE
//     prints one line per field, "name<TAB>type<TAB>size<TAB>decimals",
//     then "--", then one line per record of tab-separated values
//   node dbffile_interop.js write TABLE
//     writes a table of three numeric fields and four records
'use strict';
const { DBFFile } = require('dbffile');

async function read(path) {
  const dbf = await DBFFile.open(path);
  const lines = dbf.fields.map(f => [f.name, f.type, f.size, f.decimalPlaces].join('\t'));
  lines.push('--');
  for (const record of await dbf.readRecords()) {
    lines.push(dbf.fields.map(f => String(record[f.name])).join('\t'));
  }
  process.stdout.write(lines.join('\n') + '\n');
}

async function write(path) {
  const fields = [
    { name: 'TEMP', type: 'N', size: 8, decimalPlaces: 2 },
    { name: 'PRESSURE', type: 'N', size: 12, decimalPlaces: 4 },
    { name: 'RUN', type: 'N', size: 3, decimalPlaces: 0 },
  ];
  const dbf = await DBFFile.create(path, fields);
  await dbf.appendRecords([
    { TEMP: 20.5, PRESSURE: 1013.25, RUN: 1 },
    { TEMP: -3.75, PRESSURE: 998.0625, RUN: 2 },
    { TEMP: 0, PRESSURE: 1e5, RUN: 3 },
    { TEMP: 100.25, PRESSURE: 0.0001, RUN: 40 },
  ]);
}

const [mode, path] = process.argv.slice(2);
(mode === 'read' ? read(path) : mode === 'write' ? write(path) : Promise.reject(new Error('usage')))
  .catch(e => { process.stderr.write(String(e.stack || e) + '\n'); process.exit(1); });
