// Program units and the top level of a source file.

const {
  kw, commaSep1, commaSepPairs1, directiveLines, conditionals, labelledStatement,
  statementBlock,
} = require('./common.js');

// Where one item could belong to two lists, these decide. The items of the
// top level win over the items of a program body that has no program
// statement (so a file of loose statements is read in the relaxed form as
// early as possible; only "contains" after it keeps the program reading), and
// a specification item stays in the specification part rather than starting
// the execution part.
const PREC_TOP_LEVEL = 2;
const PREC_SPECIFICATION = 1;

// An end statement: the joined keyword, "end" and the unit word, or (where
// allowed) "end" alone; then an optional name and the statement end.
function endStatement($, word, { endAlone = true, tail } = {}) {
  const forms = [kw(`end${word}`), seq(kw('end'), kw(word))];
  if (endAlone)
    forms.push(kw('end'));
  return seq(choice(...forms), optional(tail || $._name), $._end_of_statement);
}

// Specification items of program, subroutine, function and separate module
// procedure bodies. The precedence stands on each alternative: the
// repetition of these bodies is then one of its own (the generator merges
// only identical repetitions), apart from the one that the specification
// branches of the preprocessor conditionals and block constructs share.
function specificationItem($) {
  return choice(...[
    $._specification_part,
    $.derived_type_definition,
    $.interface,
    ...directiveLines($),
    ...conditionals($, '_in_specification_part'),
  ].map(item => prec(PREC_SPECIFICATION, item)));
}

// Specification items of module, submodule and block data bodies.
function moduleSpecificationItem($) {
  return choice(
    $._specification_part,
    $.derived_type_definition,
    $.interface,
    ...directiveLines($),
    ...conditionals($, '_in_module'),
    ...conditionals($, '_in_specification_part'),
  );
}

// The execution part of subroutines, functions and separate module
// procedures: block items, where a conditional may also be of the
// procedure variant.
function procedureExecutionItems($) {
  return repeat(choice(
    ';',
    ...directiveLines($),
    ...conditionals($, '_in_execution_part'),
    ...conditionals($, '_in_procedure'),
    labelledStatement($),
  ));
}

// The body shared by subroutines, functions and separate module procedures.
function procedureBody($) {
  return [
    repeat(specificationItem($)),
    procedureExecutionItems($),
    optional($.internal_procedures),
  ];
}

// The prefix of a procedure statement and the statement's name.
function procedureHead($, keyword) {
  return [
    optional($._callable_interface_qualifers),
    keyword,
    field('name', $._name),
  ];
}

module.exports = {
  rules: {
    translation_unit: $ => optional(choice(
      repeat1($._top_level_item_normal),
      $._relaxed_translation_unit,
    )),

    // A main program without a program statement whose body begins with
    // loose items. Its internal procedures follow its second item or a
    // later one: "contains" right after the first item keeps the program
    // reading, which it decides alone.
    _relaxed_translation_unit: $ => {
      const end = [
        optional($.statement_label),
        $.end_program_statement,
        // The main program without a program statement ends here; other
        // program units may follow it.
        repeat($._top_level_item_normal_no_program),
      ];
      return seq(
        repeat($._top_level_item_normal),
        $._top_level_item_floating,
        choice(
          seq(repeat($._top_level_item_no_program), optional(seq(...end))),
          seq(
            repeat1($._top_level_item_no_program),
            $.internal_procedures,
            ...end,
          ),
        ),
      );
    },

    _top_level_item_no_program: $ => choice(
      $._top_level_item_normal_no_program,
      $._top_level_item_floating,
    ),

    _top_level_item_normal: $ => choice(
      $.program,
      $._top_level_item_normal_no_program,
    ),

    _top_level_item_normal_no_program: $ => prec(PREC_TOP_LEVEL, choice(
      // An include line may stand before any unit, a program among them.
      seq($.include_statement, $._end_of_statement),
      $.module,
      $.submodule,
      $.interface,
      $.block_data,
      $.subroutine,
      $.function,
      ...directiveLines($),
      $.preproc_if,
      $.preproc_ifdef,
    )),

    _top_level_item_floating: $ => prec(PREC_TOP_LEVEL, choice(
      $._specification_part,
      $.derived_type_definition,
      labelledStatement($),
      ...conditionals($, '_in_specification_part'),
      ...conditionals($, '_in_execution_part'),
    )),

    program: $ => seq(
      optional($.program_statement),
      repeat(specificationItem($)),
      statementBlock($),
      optional($.internal_procedures),
      optional($.statement_label),
      $.end_program_statement,
    ),

    program_statement: $ => seq(
      kw('program'), field('name', $._name), $._end_of_statement),

    end_program_statement: $ => endStatement($, 'program'),

    module: $ => seq(
      $.module_statement,
      repeat(moduleSpecificationItem($)),
      optional($.internal_procedures),
      $.end_module_statement,
    ),

    module_statement: $ => seq(
      kw('module'), field('name', $._name), $._end_of_statement),

    end_module_statement: $ => endStatement($, 'module'),

    submodule: $ => seq(
      $.submodule_statement,
      repeat(moduleSpecificationItem($)),
      optional($.internal_procedures),
      $.end_submodule_statement,
    ),

    submodule_statement: $ => seq(
      kw('submodule'),
      '(',
      field('ancestor', $.module_name),
      optional(seq(':', field('parent', $.module_name))),
      ')',
      field('name', $._name),
      $._end_of_statement,
    ),

    end_submodule_statement: $ => endStatement($, 'submodule'),

    module_name: $ => $._name,

    interface: $ => seq(
      $.interface_statement,
      repeat(choice(
        $._interface_items,
        $.include_statement,
        ...directiveLines($),
        ...conditionals($, '_in_interface'),
      )),
      $.end_interface_statement,
    ),

    interface_statement: $ => seq(
      optional($.abstract_specifier),
      kw('interface'),
      optional(choice(field('name', $._name), $._generic_procedure)),
      $._end_of_statement,
    ),

    end_interface_statement: $ => endStatement($, 'interface', {
      endAlone: false,
      tail: choice($._name, $._generic_procedure),
    }),

    block_data: $ => seq(
      $.block_data_statement,
      repeat(moduleSpecificationItem($)),
      $.end_block_data_statement,
    ),

    block_data_statement: $ => seq(
      choice(kw('blockdata'), seq(kw('block'), kw('data'))),
      optional(field('name', $._name)),
      $._end_of_statement,
    ),

    // Every keyword of this statement shows as "endblockdata".
    end_block_data_statement: $ => {
      const word = w => kw(w, 'endblockdata');
      return seq(
        choice(
          word('end'),
          word('endblockdata'),
          seq(word('end'), word('blockdata')),
          seq(word('endblock'), word('data')),
          seq(word('end'), word('block'), word('data')),
        ),
        optional($._name),
        $._end_of_statement,
      );
    },

    subroutine: $ => seq(
      $.subroutine_statement,
      ...procedureBody($),
      optional($.statement_label),
      $.end_subroutine_statement,
    ),

    subroutine_statement: $ => seq(
      ...procedureHead($, kw('subroutine')),
      optional(field('parameters', choice($._parameters, $.parameters))),
      optional($.language_binding),
      $._end_of_statement,
    ),

    end_subroutine_statement: $ => endStatement($, 'subroutine'),

    module_procedure: $ => seq(
      $.module_procedure_statement,
      ...procedureBody($),
      optional($.statement_label),
      $.end_module_procedure_statement,
    ),

    module_procedure_statement: $ => seq(
      ...procedureHead($, seq(kw('module'), kw('procedure'))),
      $._end_of_statement,
    ),

    end_module_procedure_statement: $ => endStatement($, 'procedure'),

    function: $ => seq(
      $.function_statement,
      ...procedureBody($),
      optional($.statement_label),
      $.end_function_statement,
    ),

    function_statement: $ => seq(
      ...procedureHead($, kw('function')),
      optional(field('parameters', choice($._parameters, $.parameters))),
      repeat(choice($.language_binding, $.function_result)),
      $._end_of_statement,
    ),

    // "bind (" always begins the binding.
    language_binding: $ => seq(
      prec(1, seq(kw('bind'), '(')),
      $._plain_identifier,
      optional(seq(',', $.keyword_argument)),
      ')',
    ),

    _callable_interface_qualifers: $ => repeat1(choice(
      field('type', choice($.intrinsic_type, $.derived_type)),
      $.procedure_attributes,
      $.procedure_qualifier,
    )),

    procedure_attributes: $ => seq(
      kw('attributes'),
      '(',
      commaSep1(choice(kw('global'), kw('host'), kw('grid_global'),
                       kw('device'))),
      ')',
    ),

    end_function_statement: $ => endStatement($, 'function'),

    function_result: $ => seq(kw('result'), '(', $._plain_identifier, ')'),

    // Inlined: the renamed name is the parent's own child.
    _name: $ => alias($._identifier, $.name),

    _parameters: $ => seq('(', ')'),

    // A "*" dummy argument stands for an alternate return.
    parameters: $ => seq('(', commaSepPairs1(choice(
      $._plain_identifier, alias('*', $.alternate_return_dummy))), ')'),

    internal_procedures: $ => seq(
      $.contains_statement,
      $._end_of_statement,
      repeat($._internal_procedures),
    ),

    contains_statement: $ => kw('contains'),

    _internal_procedures: $ => choice(
      $.function,
      $.subroutine,
      $.module_procedure,
      $.include_statement,
      ...directiveLines($),
      ...conditionals($, '_in_internal_procedures'),
    ),

    procedure_qualifier: $ => choice(
      kw('module'), kw('elemental'), kw('impure'), kw('pure'),
      kw('recursive'), kw('simple'),
    ),

    // A statement ends at the scanner's line end, which is shown as an
    // end_of_statement leaf of its own (see _end_of_statement), or at ";",
    // which this node holds. The second alternative never matches (the
    // scanner never reports its token): it keeps the rule a node that holds
    // its ";".
    end_of_statement: $ => choice(';', $._never_token),

    // Where a statement ends: the line end itself, shown as end_of_statement,
    // or the node holding ";". Inlined, so that a line end takes no node above
    // its token, the commonest reduction after names.
    _end_of_statement: $ => choice(
      alias($._external_end_of_statement, $.end_of_statement),
      $.end_of_statement,
    ),
  },

  inline: $ => [$._name, $._end_of_statement],

  conflicts: $ => [
    // After "module", a type keyword may be the module's name or the type of
    // a procedure prefix; both readings are followed until one fails.
    [$.procedure_qualifier, $.module_statement],
    // A label before "end do": the end of a labelled loop, or the labelled
    // end of a unit named "do"; the loop wins.
    [$.end_do_label_statement, $.identifier],
  ],
};
