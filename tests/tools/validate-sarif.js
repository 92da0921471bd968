// Validates SARIF logs against the SARIF 2.1.0 JSON schema, and checks what
// the schema cannot: base URIs are absolute and end in "/", and every
// location, resolved against its base, names an existing file.
//
// Usage: node validate-sarif.js <vendor dir> <log or directory>...
'use strict';
const fs = require('fs');
const path = require('path');
const url = require('url');

const vendor = process.argv[2];
const Ajv = require(path.join(vendor, 'node_modules', 'ajv-draft-04'));
const addFormats = require(path.join(vendor, 'node_modules', 'ajv-formats'));
const schema = JSON.parse(fs.readFileSync(
    path.join(vendor, 'sarif-schema', 'sarif-2.1.0-rtm.5.json'), 'utf8'));
// The schema's "language" pattern is not valid under the "u" flag.
const ajv = new Ajv({allErrors: true, strict: false, unicodeRegExp: false});
addFormats(ajv);
const validate = ajv.compile(schema);

function collect(target) {
  if (fs.statSync(target).isDirectory())
    return fs.readdirSync(target).filter(f => f.endsWith('.sarif'))
        .sort().map(f => path.join(target, f));
  return [target];
}

function checkLocations(log, problems) {
  for (const run of log.runs) {
    const bases = {};
    for (const [name, base] of Object.entries(run.originalUriBaseIds || {})) {
      if (!/^file:\/\/\//.test(base.uri) || !base.uri.endsWith('/'))
        problems.push(`base ${name} is not an absolute directory URI: ${base.uri}`);
      bases[name] = base.uri;
    }
    for (const result of run.results || []) {
      const locations = (result.locations || []).concat(result.relatedLocations || []);
      for (const location of locations) {
        const artifact = location.physicalLocation.artifactLocation;
        let resolved;
        try {
          resolved = artifact.uriBaseId
              ? new URL(artifact.uri, bases[artifact.uriBaseId]) : new URL(artifact.uri);
        } catch (e) {
          problems.push(`unresolvable location ${JSON.stringify(artifact)}`);
          continue;
        }
        const file = url.fileURLToPath(resolved);
        if (!fs.existsSync(file))
          problems.push(`location names no existing file: ${file}`);
      }
    }
  }
}

let failed = 0, count = 0;
for (const target of process.argv.slice(3)) {
  for (const file of collect(target)) {
    ++count;
    const text = fs.readFileSync(file, 'utf8');
    const problems = [];
    if (text.includes('\n'))
      problems.push('the log is not one line');
    let log;
    try {
      log = JSON.parse(text);
    } catch (e) {
      problems.push(`not JSON: ${e.message}`);
    }
    if (log) {
      if (!validate(log))
        for (const error of validate.errors)
          problems.push(`${error.instancePath} ${error.message}`);
      else
        checkLocations(log, problems);
    }
    if (problems.length) {
      ++failed;
      console.log(`${file}: INVALID`);
      for (const problem of problems)
        console.log(`  ${problem}`);
    }
  }
}
if (count === 0) {
  console.log('no SARIF log to validate');
  process.exit(1);
}
console.log(`${count - failed} of ${count} SARIF logs valid`);
process.exit(failed ? 1 : 0);
