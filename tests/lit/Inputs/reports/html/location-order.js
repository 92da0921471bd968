// Sorts locations with the key that the checks table of the HTML report
// sorts its Location column by, and prints them in that order.
// usage: node location-order.js load_talvo_data.js LOCATION...
'use strict';
const fs = require('fs');
const vm = require('vm');

const context = { console };
vm.createContext(context);
vm.runInContext(fs.readFileSync(process.argv[2], 'utf8') +
                '\nthis.talvoLoadReport = talvoLoadReport;', context);
const key = context.talvoLoadReport.locationSortKey;
const locations = process.argv.slice(3);
locations.sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0));
console.log(locations.join('\n'));
