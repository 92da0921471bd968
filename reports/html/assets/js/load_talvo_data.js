// Builds the tables of the Screening and Checks tabs from the global
// `report` that report.js defines. Every cell is set as plain text, and links
// are built through DOM attributes: nothing of the report is read as HTML.
var talvoLoadReport = (function () {
  'use strict';

  var CATALOGUE_URL = '@TALVO_CHECKS_CATALOGUE_URL@';
  var loaded = false;

  function element(tag, attributes, children) {
    var node = document.createElement(tag);
    Object.keys(attributes || {}).forEach(function (name) {
      node.setAttribute(name, attributes[name]);
    });
    (children || []).forEach(function (child) {
      node.appendChild(typeof child === 'string' ? document.createTextNode(child) : child);
    });
    return node;
  }

  function cellText(value) {
    if (value === null || value === undefined)
      return '';
    return typeof value === 'object' ? JSON.stringify(value) : String(value);
  }

  function row(tag, values) {
    return element('tr', {}, values.map(function (value) {
      return element(tag, {}, [cellText(value)]);
    }));
  }

  // A table of row objects: the keys of the first one head the columns. With
  // hasFoot, the last object becomes the foot row.
  function buildTable(rows, hasFoot) {
    var table = element('table', { 'class': 'display' });
    if (!rows || rows.length === 0)
      return table;
    var keys = Object.keys(rows[0]);
    var values = function (object) {
      return keys.map(function (key) { return object[key]; });
    };
    var body = rows.slice();
    var foot = hasFoot ? body.pop() : null;
    table.appendChild(element('thead', {}, [row('th', keys)]));
    table.appendChild(element('tbody', {}, body.map(function (object) {
      return row('td', values(object));
    })));
    if (foot)
      table.appendChild(element('tfoot', {}, [row('th', values(foot))]));
    return table;
  }

  // The level a priority or level cell names: "L1", "P18 (L1)", ...; L4 is
  // drawn as level 3.
  function levelOf(text) {
    var match = /^(?:L([1-4])|.*\(L([1-4])\))$/.exec(text.trim());
    if (!match)
      return 0;
    return Math.min(Number(match[1] || match[2]), 3);
  }

  function checkLink(identifier, level) {
    return element('a', {
      'class': 'checker-level-' + level,
      'href': CATALOGUE_URL + '/Checks/' + encodeURIComponent(identifier),
      'target': '_blank',
      'rel': 'noopener noreferrer'
    }, [identifier]);
  }

  // Turns the identifier cell of every body row into a link coloured by the
  // level in the column levelColumn, identifierOffset cells to its left.
  function markLevels(table, levelColumn, identifierOffset) {
    if (levelColumn < identifierOffset)
      return;
    Array.prototype.forEach.call(table.querySelectorAll('tbody tr'), function (tr) {
      var levelCell = tr.cells[levelColumn];
      var idCell = tr.cells[levelColumn - identifierOffset];
      if (!levelCell || !idCell)
        return;
      var level = levelOf(levelCell.textContent);
      if (!level)
        return;
      var identifier = idCell.textContent;
      idCell.textContent = '';
      idCell.appendChild(checkLink(identifier, level));
    });
  }

  function columnIndex(rows, title) {
    return rows && rows.length ? Object.keys(rows[0]).indexOf(title) : -1;
  }

  function panel(id, title, table) {
    return element('article', { 'class': 'col' }, [
      element('div', { 'class': 'card report-table', 'id': id }, [
        element('header', {}, [element('h4', {}, [title])]),
        table
      ])
    ]);
  }

  function section(id, panels) {
    return element('section', { 'id': id }, [
      element('header', {}, [element('h3', {}, [])]),
      element('div', { 'class': 'row' }, [element('div', { 'class': 'col' }, panels)])
    ]);
  }

  function dataTable(object) {
    return object && Array.isArray(object.DataTable) ? object.DataTable : [];
  }

  var RANKINGS = [
    ['Ranking of Quality Checkers', 'qualityRank__breakdown'],
    ['Ranking of Security Checkers', 'securityRank__breakdown'],
    ['Ranking of Optimization Checkers', 'optimizationRank__breakdown']
  ];

  function buildScreening(pane, screening) {
    var summary = section('summary', [
      panel('summary__language_breakdown', 'Language breakdown',
            buildTable(dataTable(screening['Language summary']), false))
    ]);
    var coverage = [panel('analysis_coverage_table', 'Analysis Coverage',
                          buildTable(screening['Analysis Coverage'] || [], false))];
    RANKINGS.forEach(function (ranking) {
      var rows = dataTable(screening[ranking[0]]);
      if (rows.length === 0)
        return;
      var table = buildTable(rows, true);
      markLevels(table, columnIndex(rows, 'Priority'), 2);
      coverage.push(panel(ranking[1], ranking[0], table));
    });
    coverage.push(panel('summary__screening_breakdown', 'Screening breakdown',
                        buildTable(dataTable(screening['Screening summary']), true)));
    pane.textContent = '';
    pane.appendChild(summary);
    pane.appendChild(section('analysis_coverage', coverage));
  }

  // The order of a "file:line:column" location: the file as text, then the
  // line and the column as numbers, so that :35: comes before :102:.
  function locationSortKey(location) {
    var text = cellText(location);
    var match = /^(.*?):(\d+)(?::(\d+))?$/.exec(text);
    if (!match)
      return text;
    var pad = function (digits) {
      return ('0000000000' + (digits || '0')).slice(-10);
    };
    return match[1] + '\u0000' + pad(match[2]) + ':' + pad(match[3]);
  }

  function buildChecks(pane, checks) {
    var keys = ['Location', 'Check', 'Level', 'Title'];
    var rows = (checks || []).map(function (check) {
      var reduced = {};
      keys.forEach(function (key) { reduced[key] = check[key]; });
      return reduced;
    });
    var table = buildTable(rows, false);
    if (rows.length === 0)
      table.appendChild(element('caption', {}, ['No checks were found.']));
    markLevels(table, keys.indexOf('Level'), 1);
    pane.textContent = '';
    pane.appendChild(section('check-section', [panel('check-table', 'Checks Report', table)]));
    if (rows.length === 0 || typeof DataTable === 'undefined')
      return;
    new DataTable(table, {
      layout: {
        topStart: 'search',
        topEnd: null,
        bottomStart: ['pageLength', 'info']
      },
      lengthMenu: [[50, 100, -1], [50, 100, 'All']],
      language: {
        search: '',
        searchPlaceholder: 'Filter checks...',
        info: 'Showing _START_ to _END_ of _TOTAL_ checks',
        infoEmpty: 'Showing 0 checks',
        infoFiltered: '(_MAX_ in all)'
      },
      columnDefs: [{
        targets: keys.indexOf('Location'),
        render: function (data, type) {
          return type === 'sort' || type === 'type' ? locationSortKey(data) : data;
        }
      }],
      ordering: true,
      order: [[2, 'asc']]
    });
  }

  function run(builder, paneId, data) {
    try {
      builder(document.getElementById(paneId), data);
    } catch (error) {
      if (window.console)
        console.error(error);
    }
  }

  var load = function () {
    if (loaded || typeof report === 'undefined')
      return;
    loaded = true;
    run(buildScreening, 'screening-content', report.Screening || {});
    run(buildChecks, 'checks-content', report.Checks);
  };
  load.locationSortKey = locationSortKey;
  return load;
})();
