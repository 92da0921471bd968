"""Prints the "Rewrites" section of a `report --json` document, one line per
kind and one per report."""
import json
import sys

doc = json.load(sys.stdin)['Rewrites']
for group, kinds in doc.items():
    for kind, results in kinds.items():
        print(f'{group}/{kind}: errors={results["errors"]}'
              f' files={[f.split("/")[-1] for f in results["reports"]]}')
        for reports in results['reports'].values():
            for r in reports:
                if 'Location' not in r:
                    where = r.get('ProcedureLocation') or r.get('VariableLocation', '')
                    print('  ' + where.split('/')[-1], r['CodegenSuccess'])
                    continue
                print('  ' + ','.join(r) + ' | ' + r['Location'].split('/')[-1],
                      r['IsOpportunity'], r['CodegenSuccess'],
                      r['IncompleteActions'], r['Paradigm'])
        table = results.get('SIMD CVR Comparison')
        if table:
            print('  SIMD CVR Comparison:', ' '.join(
                r['Loop'].split(':', 2)[-1] + '=' + list(r.values())[2]
                for r in table['DataTable']))
