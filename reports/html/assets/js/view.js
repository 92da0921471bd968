// Tab switching: each link of the navigation bar shows the pane named by its
// data-target and hides the others; the address fragment picks the first tab.
(function () {
  'use strict';

  function tabs() {
    return Array.prototype.slice.call(document.querySelectorAll('.tabs a'));
  }

  function activate(tab) {
    tabs().forEach(function (other) {
      var pane = document.getElementById(other.dataset.target);
      var isActive = other === tab;
      other.classList.toggle('active', isActive);
      if (pane)
        pane.classList.toggle('is-hidden', !isActive);
    });
    talvoLoadReport();
  }

  function tabForFragment() {
    var name = window.location.hash.replace(/^#/, '');
    var tab = name ? document.getElementById(name + '-tab-item') : null;
    if (!tab || tabs().indexOf(tab) < 0)
      tab = document.getElementById('screening-tab-item');
    return tab;
  }

  tabs().forEach(function (tab) {
    tab.addEventListener('click', function (event) {
      event.preventDefault();
      if (window.history && window.history.replaceState)
        window.history.replaceState(null, '', tab.getAttribute('href'));
      activate(tab);
    });
  });
  window.addEventListener('hashchange', function () { activate(tabForFragment()); });
  activate(tabForFragment());
})();
