"""Prints the frame of a `report --json` document (file or "-")."""
import json
import sys

text = (sys.stdin if sys.argv[1] == '-' else open(sys.argv[1])).read()
doc = json.loads(text)
print('keys:', ','.join(doc))
print('rewrites:', ','.join(doc['Rewrites']))
print('checks:', ','.join(c['Check'] for c in doc['Checks']))
print('screening:', ','.join(doc['Screening']))
print('roi:', ','.join(doc['Roi Report']))
print('support:', ','.join(doc['Support']))
print('debt:', ','.join(doc['Technical Debt']))
print('compiler efficiency:', ','.join(doc['Compiler Efficiency']))
for key in ('LoopSummary', 'FLOPS', 'Datascoping', 'MemoryFootprint',
            'MemoryAccesses'):
    rows = doc[key]['DataTable']
    # The first column names the loop, or the access of a per-access table.
    print(key + ':', ' '.join(sorted({next(iter(r.values())).split('/')[-1] for r in rows})),
          len(rows))
info = doc['TalvoExecutionInfo']
print('info:', info['Version'], info['AnalysisDurationMs'])
print('indent:', len(text.split('\n')[1]) - len(text.split('\n')[1].lstrip(' ')))
print('last byte:', text[-1])
