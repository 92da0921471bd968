// Executable code: the statement supertype, labels, the executable
// constructs (do, if, where, forall, select, block, associate, change team,
// critical) and the simple executable statements.

const {
  kw, commaSep1, directiveLines, conditionals, statementBlock,
} = require('./common.js');

// A statement reading wins over reading its keyword as a name where the
// grammar decides that when it is generated (where(1) = 2 and
// allocate(1) = 2 are no assignments; where = 2 and allocate = 2 are).
const PREC_STATEMENT_KEYWORD = 1;
// The last parenthesised list after the called designator is the call
// statement's own argument list, not part of the designator (above every
// level of the expression rules, the call's among them).
const PREC_CALL_ARGUMENTS = 20;
// A label and "end do" directly in the block of a do loop close that loop.
const PREC_LOOP_END = 2;
// Digits at the start of a statement are its label, not a number literal.
const PREC_LABEL = 1;

// An end statement of a construct: the joined keyword, or "end" and the
// construct word; then an optional construct name.
function endConstruct($, joined, word, tail = []) {
  return seq(
    choice(kw(joined), seq(kw('end'), kw(word))),
    ...tail,
    optional($._block_label),
  );
}

// The specification items of a block construct: the items of a module's
// specification section. A line that could stand on either side stays with
// the specification items. The choice must stay identical to the one of the
// preprocessor conditionals' specification branches, so that the generator
// merges the two repetitions.
function specificationItems($) {
  return repeat(prec(1, choice(
    $._specification_part,
    $.derived_type_definition,
    $.interface,
    ...directiveLines($),
    ...conditionals($, '_in_specification_part'),
  )));
}

// The objects of deallocate and nullify: names and component references.
function allocateObject($) {
  return choice($.derived_type_member_expression, $._plain_identifier);
}

// One allocation of an allocate statement.
function allocation($) {
  return choice(
    $.sized_allocation,
    $.coarray_allocation,
    $.derived_type_member_expression,
    $._plain_identifier,
  );
}

// "go to" in one or two words.
function goTo() {
  return choice(seq(kw('go'), kw('to')), kw('goto'));
}

function labelList($) {
  return seq('(', commaSep1($.statement_label_reference), ')');
}

// The header of a select construct and its clause items.
function selectConstruct($, keyword, clause, suffix) {
  return seq(
    optional($.block_label_start_expression),
    keyword,
    $.selector,
    $._end_of_statement,
    repeat(choice(
      clause,
      ...directiveLines($),
      ...conditionals($, suffix),
    )),
    optional($.statement_label),
    $.end_select_statement,
  );
}

// The label of a clause line ("10 else", "20 case (1)") is the clause's
// first child, so that the clause begins at its line's first token.
function clauseLabel($) {
  return optional($.statement_label);
}

// "(" a list of case values ")" or "default", then the clause line's end and
// its statement block.
function caseClauseTail($) {
  return [
    choice(seq('(', $.case_value_range_list, ')'), kw('default')),
    optional($._block_label),
    $._end_of_statement,
    statementBlock($),
  ];
}

module.exports = {
  rules: {
    // Inlined: a statement takes no hidden level above it.
    _statements: $ => choice(
      $.allocate_statement,
      $.arithmetic_if_statement,
      $.assign_statement,
      $.assignment_statement,
      $.associate_statement,
      $.block_construct,
      alias($._designator_call, $.call_expression),
      $.close_statement,
      $.coarray_critical_statement,
      $.coarray_statement,
      $.coarray_team_statement,
      $.deallocate_statement,
      $.do_label_statement,
      $.do_loop,
      $.end_do_label_statement,
      $.file_position_statement,
      $.forall_statement,
      $.format_statement,
      $.if_statement,
      $.inquire_statement,
      $.keyword_statement,
      $.macro_identifier,
      $.nullify_statement,
      $.open_statement,
      $.pointer_association_statement,
      $.print_statement,
      $.read_statement,
      $.select_case_statement,
      $.select_rank_statement,
      $.select_type_statement,
      $.stop_statement,
      $.subroutine_call,
      $.where_statement,
      $.write_statement,
      $._shared_statement,
    ),

    // The statements that may also stand among the declarations, where
    // include lines and entry statements stay. A level of their own,
    // so that the parser chooses between the two readings when it reduces.
    _shared_statement: $ => choice($.entry_statement, $.include_statement),

    statement_label: $ => prec(PREC_LABEL, alias($._integer_literal, 'statement_label')),

    statement_label_reference: $ =>
      alias($.statement_label, 'statement_label_reference'),

    // --- Simple statements -------------------------------------------------

    stop_statement: $ => seq(
      optional(kw('error')),
      kw('stop'),
      optional($._expression),
      optional(seq(',', kw('quiet'), '=', $._expression)),
    ),

    assignment_statement: $ => seq(
      field('left', $._designator),
      '=',
      field('right', $._expression),
    ),

    pointer_association_statement: $ => seq($._designator, '=>', $._expression),

    subroutine_call: $ => prec(PREC_CALL_ARGUMENTS, seq(
      kw('call'),
      field('subroutine', $._expression),
      optional($.cuda_kernel_argument_list),
      optional(alias($._call_argument_list, $.argument_list)),
    )),

    cuda_kernel_argument_list: $ => seq('<<<', commaSep1($._expression), '>>>'),

    // "goto (" and "return (" always begin the statement.
    keyword_statement: $ => prec(PREC_STATEMENT_KEYWORD, choice(
      kw('continue'),
      seq(kw('cycle'), optional($._plain_identifier)),
      seq(kw('exit'), optional($._plain_identifier)),
      seq(goTo(), $.statement_label_reference),
      // An assigned goto without its list of labels.
      seq(goTo(), $._plain_identifier),
      seq(goTo(), labelList($), optional(','), $._expression),
      seq(goTo(), $._expression, optional(','), labelList($)),
      seq(kw('return'), optional($._expression)),
    )),

    // --- Do loops ----------------------------------------------------------

    do_loop: $ => seq(
      optional($.block_label_start_expression),
      $.do_statement,
      $._end_of_statement,
      statementBlock($),
      optional($.statement_label),
      $.end_do_loop_statement,
    ),

    do_statement: $ => seq(
      kw('do'),
      optional(','),
      optional(choice(
        $.loop_control_expression,
        $.while_statement,
        $.concurrent_statement,
      )),
    ),

    end_do_loop_statement: $ => prec(PREC_LOOP_END, endConstruct($, 'enddo', 'do')),

    // A labelled loop counts or, as old compilers allow, runs while its
    // condition holds ("do 10 while (i < n)").
    do_label_statement: $ => seq(
      optional($.block_label_start_expression),
      kw('do'),
      $.statement_label_reference,
      optional(','),
      choice($.loop_control_expression, $.while_statement),
    ),

    // "100 end do" ends a labelled loop rather than a unit named "do".
    end_do_label_statement: $ => prec.dynamic(1, seq(
      $.statement_label,
      choice(kw('enddo'), seq(kw('end'), kw('do'))),
      optional($._block_label),
    )),

    while_statement: $ => seq(kw('while'), $.parenthesized_expression),

    concurrent_statement: $ => seq(
      $.concurrent_header,
      repeat($.concurrent_locality),
    ),

    concurrent_header: $ => seq(
      kw('concurrent'),
      '(',
      optional(seq(field('type', $.intrinsic_type), '::')),
      commaSep1($.concurrent_control),
      optional(seq(',', alias($._concurrent_mask, $.concurrent_mask))),
      ')',
    ),

    concurrent_control: $ => seq(
      $._plain_identifier,
      '=',
      field('initial', $._expression),
      ':',
      field('final', $._expression),
      optional(seq(':', field('step', $._expression))),
    ),

    // The mask is a node of its own around the expression.
    _concurrent_mask: $ => $._expression,

    concurrent_locality: $ => choice(
      seq(
        choice(kw('local'), kw('local_init'), kw('shared')),
        '(', commaSep1($._plain_identifier), ')',
      ),
      seq(
        kw('reduce'),
        '(', $.binary_op, ':', commaSep1($._plain_identifier), ')',
      ),
      seq(kw('default'), '(', alias($.none, 'none'), ')'),
    ),

    // Only "+" and "*" show; any other operator word leaves no child.
    binary_op: $ => choice('+', '*', /[A-Za-z0-9_]+|\.[A-Za-z0-9_]+\./),

    // --- If ----------------------------------------------------------------

    if_statement: $ => choice($.inline_if_statement, $.block_if_statement),

    inline_if_statement: $ => seq(
      alias($._if_keyword, 'if'),
      $.parenthesized_expression,
      $._statements,
    ),

    arithmetic_if_statement: $ => seq(
      alias($._if_keyword, 'if'),
      $.parenthesized_expression,
      $.statement_label_reference,
      ',',
      $.statement_label_reference,
      ',',
      $.statement_label_reference,
    ),

    block_if_statement: $ => seq(
      optional($.block_label_start_expression),
      alias($._if_keyword, 'if'),
      $.parenthesized_expression,
      kw('then'),
      optional($._block_label),
      $._end_of_statement,
      statementBlock($),
      repeat($.elseif_clause),
      optional($.else_clause),
      optional($.statement_label),
      $.end_if_statement,
    ),

    end_if_statement: $ => seq(
      choice(kw('endif'), seq(kw('end'), kw('if'))),
      optional($._block_label),
    ),

    elseif_clause: $ => seq(
      clauseLabel($),
      choice(seq(kw('else'), kw('if')), kw('elseif')),
      $.parenthesized_expression,
      kw('then'),
      optional($._block_label),
      $._end_of_statement,
      statementBlock($),
    ),

    else_clause: $ => seq(
      clauseLabel($),
      kw('else'),
      optional($._block_label),
      $._end_of_statement,
      statementBlock($),
    ),

    // --- Where -------------------------------------------------------------

    where_statement: $ => choice($.inline_where_statement, $.block_where_statement),

    inline_where_statement: $ => prec(PREC_STATEMENT_KEYWORD, seq(
      kw('where'),
      $.parenthesized_expression,
      $._statements,
    )),

    block_where_statement: $ => prec(PREC_STATEMENT_KEYWORD, seq(
      optional($.block_label_start_expression),
      kw('where'),
      $.parenthesized_expression,
      $._end_of_statement,
      statementBlock($),
      repeat($.elsewhere_clause),
      optional($.statement_label),
      $.end_where_statement,
    )),

    end_where_statement: $ => endConstruct($, 'endwhere', 'where'),

    elsewhere_clause: $ => seq(
      clauseLabel($),
      choice(kw('elsewhere'), seq(kw('else'), kw('where'))),
      optional($.parenthesized_expression),
      optional($._block_label),
      $._end_of_statement,
      statementBlock($),
    ),

    // --- Forall ------------------------------------------------------------

    forall_statement: $ => choice(
      $.inline_forall_statement,
      $.block_forall_statement,
    ),

    triplet_spec: $ => seq(
      $._plain_identifier,
      '=',
      $._expression,
      ':',
      $._expression,
      optional(seq(':', $._expression)),
    ),

    _forall_control_expression: $ => prec(PREC_STATEMENT_KEYWORD, seq(
      kw('forall'),
      '(',
      commaSep1($.triplet_spec),
      // The mask: any logical expression, an array element or function
      // reference among them.
      optional(seq(',', $._expression)),
      ')',
    )),

    inline_forall_statement: $ => seq(
      $._forall_control_expression,
      $._statements,
    ),

    block_forall_statement: $ => seq(
      optional($.block_label_start_expression),
      $._forall_control_expression,
      $._end_of_statement,
      statementBlock($),
      optional($.statement_label),
      $.end_forall_statement,
    ),

    end_forall_statement: $ => endConstruct($, 'endforall', 'forall'),

    // --- Select ------------------------------------------------------------

    select_case_statement: $ => selectConstruct($,
      choice(seq(kw('select'), kw('case')), kw('selectcase')),
      $.case_statement, '_in_select_case'),

    select_type_statement: $ => selectConstruct($,
      choice(seq(kw('select'), kw('type')), kw('selecttype')),
      $.type_statement, '_in_select_type'),

    select_rank_statement: $ => selectConstruct($,
      choice(seq(kw('select'), kw('rank')), kw('selectrank')),
      $.rank_statement, '_in_select_rank'),

    end_select_statement: $ => endConstruct($, 'endselect', 'select'),

    // The selector, or an associate name and the selector.
    selector: $ => seq(
      '(',
      choice(
        alias($._selector_association, $.pointer_association_statement),
        $._expression,
      ),
      ')',
    ),

    _selector_association: $ => seq($._plain_identifier, '=>', $._expression),

    case_statement: $ => seq(clauseLabel($), kw('case'), ...caseClauseTail($)),

    type_statement: $ => seq(
      clauseLabel($),
      choice(
        seq(
          choice(
            seq(kw('type'), kw('is')),
            kw('typeis'),
            seq(kw('class'), kw('is')),
            kw('classis'),
          ),
          '(',
          field('type', choice($.intrinsic_type, $._plain_identifier)),
          ')',
        ),
        $.class_default,
      ),
      optional($._block_label),
      $._end_of_statement,
      statementBlock($),
    ),

    class_default: $ => choice(
      seq(kw('class'), kw('default')),
      kw('classdefault'),
    ),

    case_value_range_list: $ =>
      commaSep1(choice($._expression, $.extent_specifier)),

    // "rank (*)" selects an assumed-size array. After a clause's
    // statements, "rank (1)" may also read as a statement that calls
    // "rank", whose argument list has a dynamic precedence of 1: the clause
    // outweighs it.
    rank_statement: $ => {
      const [values, ...tail] = caseClauseTail($);
      return prec.dynamic(2, seq(
        clauseLabel($),
        kw('rank'),
        choice(values, seq('(', $.assumed_size, ')')),
        ...tail,
      ));
    },

    // --- Block, associate --------------------------------------------------

    block_construct: $ => seq(
      optional($.block_label_start_expression),
      kw('block'),
      $._end_of_statement,
      specificationItems($),
      statementBlock($),
      optional($.statement_label),
      $.end_block_construct_statement,
    ),

    end_block_construct_statement: $ => endConstruct($, 'endblock', 'block'),

    associate_statement: $ => seq(
      optional($.block_label_start_expression),
      prec(PREC_STATEMENT_KEYWORD, seq(kw('associate'), '(')),
      commaSep1($.association),
      ')',
      $._end_of_statement,
      statementBlock($),
      optional($.statement_label),
      $.end_associate_statement,
    ),

    association: $ => seq(
      field('name', $._plain_identifier),
      '=>',
      field('selector', $._expression),
    ),

    end_associate_statement: $ => endConstruct($, 'endassociate', 'associate'),

    // --- Allocation --------------------------------------------------------

    allocate_statement: $ => prec(PREC_STATEMENT_KEYWORD, seq(
      kw('allocate'),
      '(',
      optional(seq(
        field('type', choice(
          $.intrinsic_type,
          $._plain_identifier,
          alias($._allocate_type_spec, $.derived_type),
        )),
        field('type', '::'),
      )),
      field('allocation', allocation($)),
      repeat(seq(',', field('allocation', allocation($)))),
      repeat(seq(',', $.keyword_argument)),
      ')',
    )),

    // A derived type with its type parameters: "allocate(t(2) :: x)". The
    // name is read as the start of an allocation would be, so that only the
    // "::" after the list decides.
    _allocate_type_spec: $ => seq(
      field('name', $._plain_identifier),
      alias($.argument_list, $.derived_type_parameter_list),
    ),

    // A bounds list followed by cobounds is the allocation's own size, not
    // a reference to an element.
    sized_allocation: $ => prec(PREC_CALL_ARGUMENTS,
      seq($._expression, alias($.argument_list, $.size))),

    coarray_allocation: $ => seq(
      choice($.sized_allocation, $._expression),
      alias($.coarray_index, $.coarray_size),
    ),

    deallocate_statement: $ => prec(PREC_STATEMENT_KEYWORD, seq(
      kw('deallocate'),
      '(',
      commaSep1(allocateObject($)),
      repeat(seq(',', $.keyword_argument)),
      ')',
    )),

    nullify_statement: $ => prec(PREC_STATEMENT_KEYWORD, seq(
      kw('nullify'),
      '(',
      commaSep1(allocateObject($)),
      ')',
    )),

    assign_statement: $ => seq(
      kw('assign'),
      $._number_literal,
      kw('to'),
      $._plain_identifier,
    ),

    // --- Construct names ---------------------------------------------------

    block_label_start_expression: $ => seq(alias($._identifier, 'label'), ':'),

    _block_label: $ => alias($._identifier, $.block_label),

    // --- Coarrays ----------------------------------------------------------

    coarray_statement: $ => choice(
      seq(
        choice(kw('sync'), kw('form')),
        choice(kw('all'), kw('images'), kw('memory'), kw('team')),
        optional($.argument_list),
      ),
      seq(kw('fail'), kw('image')),
      seq(kw('event'), kw('post'), $.argument_list),
      seq(kw('event'), kw('wait'), $.argument_list),
      // "lock (" and "unlock (" always begin the statement.
      prec(PREC_STATEMENT_KEYWORD, seq(kw('lock'), $.argument_list)),
      prec(PREC_STATEMENT_KEYWORD, seq(kw('unlock'), $.argument_list)),
      seq(kw('notify'), kw('wait'), $.argument_list),
    ),

    coarray_team_statement: $ => seq(
      optional($.block_label_start_expression),
      kw('change'),
      kw('team'),
      $.argument_list,
      $._end_of_statement,
      statementBlock($),
      optional($.statement_label),
      $.end_coarray_team_statement,
    ),

    end_coarray_team_statement: $ =>
      endConstruct($, 'endteam', 'team', [optional($.argument_list)]),

    coarray_critical_statement: $ => seq(
      optional($.block_label_start_expression),
      kw('critical'),
      optional($.argument_list),
      $._end_of_statement,
      statementBlock($),
      optional($.statement_label),
      $.end_coarray_critical_statement,
    ),

    end_coarray_critical_statement: $ =>
      endConstruct($, 'endcritical', 'critical'),
  },

  inline: $ => [$._statements],

  conflicts: $ => [
    // "stop (" may begin a stop code or a reference to a variable "stop".
    [$.stop_statement, $.identifier],
    // "elseif (" may begin the clause or a reference to "elseif".
    [$.elseif_clause, $.identifier],
    // After a clause's statements, a word that may close the clause ("end",
    // "else", "type", ...) may also be a name that begins a statement.
    [$.elseif_clause],
    [$.else_clause],
    [$.elsewhere_clause],
    // A preprocessor line after a select clause's statements may end that
    // clause's block or stand between the clauses.
    [$.case_statement],
    [$.type_statement],
    [$.rank_statement],
    // "critical (" may begin the construct or a reference to "critical".
    [$.coarray_critical_statement, $.identifier],
  ],
};
