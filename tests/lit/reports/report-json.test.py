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
info = doc['TalvoExecutionInfo']
print('info:', info['Version'], info['AnalysisDurationMs'])
print('indent:', len(text.split('\n')[1]) - len(text.split('\n')[1].lstrip(' ')))
print('last byte:', text[-1])
