// Declarations: type declaration statements, attribute statements and
// parameter statements; the specification statements of a unit's
// specification section (use, implicit, save, bind, access, namelist,
// common, import, equivalence, Cray pointers, data, entry, include); derived
// type definitions with their type-bound procedures; both enumeration forms;
// the items of interface bodies and the generic specifications.

const { kw, commaSep1, commaSepPairs1, directiveLines, conditionals } = require('./common.js');

// A declared entity without initial value: the declarators of the attribute,
// common, namelist and Cray pointer statements, and what an initialiser or
// an old-style data value declares.
const declaredEntity = $ => choice($._variable_declarator, $.coarray_declarator);

// A procedure-only or shared attribute list of `procedure` and
// `procedure_statement`: "," then one or more attributes separated by ",".
const procedureAttributes = $ => seq(',', commaSep1($.procedure_attribute));

// A list of a common or namelist statement, optionally followed by the ","
// that may part it from the next block ("common a, /c/ d", "common /a/ p,
// // q"). The "," is the list's last child: only the token after it tells
// whether the list goes on or another block follows, and a name there
// continues the list.
const withSeparator = list => choice(list, prec(-1, seq(list, ',')));

// The words of an intrinsic type's name.
const intrinsicTypeName = () => choice(
  kw('byte'),
  kw('integer'),
  kw('real'),
  seq(kw('double'), kw('precision')),
  kw('doubleprecision'),
  kw('complex'),
  seq(kw('double'), kw('complex')),
  kw('doublecomplex'),
  kw('logical'),
  kw('character'),
);

// Keyword words of the type and attribute rules that are also names.
const end = () => kw('end');
const type = () => kw('type');

// Where an item could belong to the specification part or to the execution
// part of a body, the specification part takes it.
const PREC_SPECIFICATION = 1;
const PREC_DIRECT_DECLARATION = 2;
// An assignment, which may also stand in a statement block, is taken as a
// specification statement also where a top-level statement could take it.
const PREC_SHARED_STATEMENT = 3;
// A statement keyword that is also a name begins its statement where the
// next token cannot continue a statement that begins with a name.
const PREC_STATEMENT = 1;
const PREC_BARE_ACCESS = -1;
const PREC_BARE_IMPORT = 1;

const rules = {
  // ----- Specification sections ------------------------------------------

  // A specification statement, a lone ";" or an assignment that could
  // also begin the execution part stays in the specification part.
  //
  // A type declaration is also taken directly: where the parser has kept
  // two readings of one declaration (the attributes of a procedure
  // declaration), the two declarations then meet as they are, and the
  // reading whose declaration has fewer children is kept, instead of
  // whichever came first once both are wrapped alike.
  _specification_part: $ => prec(PREC_SPECIFICATION, choice(
    // Old code labels type declarations too; the label is no branch target.
    prec(PREC_DIRECT_DECLARATION, seq(
      optional($.statement_label), $.variable_declaration, $._end_of_statement)),
    seq($._specification_parts, $._end_of_statement),
    seq($.statement_label, $.format_statement, $._end_of_statement),
    ';',
  )),

  _specification_parts: $ => prec(PREC_SPECIFICATION, choice(
    $.include_statement,
    $.use_statement,
    $.implicit_statement,
    $.save_statement,
    $.bind_statement,
    $.private_statement,
    $.public_statement,
    $.namelist_statement,
    $.common_statement,
    $.import_statement,
    $.variable_declaration,
    $.variable_modification,
    $.parameter_statement,
    $.equivalence_statement,
    $.cray_pointer_declaration,
    $.data_statement,
    $.entry_statement,
    $.enum,
    $.enumeration_type,
    prec(PREC_SHARED_STATEMENT, $.assignment_statement),
  )),

  use_statement: $ => seq(
    kw('use'),
    optional(choice(
      '::',
      seq(',', choice(kw('intrinsic'), kw('non_intrinsic')), '::'),
    )),
    $.module_name,
    optional(choice(
      $.included_items,
      repeat1(seq(',', $.use_alias)),
    )),
  ),

  included_items: $ => seq(
    ',', kw('only'), ':',
    optional(commaSep1(choice($.use_alias, $._plain_identifier, $._generic_procedure))),
  ),

  // A renamed entity, or a renamed defined operator:
  // "operator(.plus.) => operator(.add.)".
  use_alias: $ => choice(
    seq(alias($._identifier, $.local_name), '=>', $._plain_identifier),
    seq($.operator, '=>', $.operator),
  ),

  implicit_statement: $ => {
    const specification = seq(
      choice($.intrinsic_type, $.derived_type),
      '(', commaSep1($.implicit_range), ')',
    );
    return seq(
      kw('implicit'),
      choice(
        commaSep1(specification),
        seq($.none, optional(seq('(', commaSep1(choice(type(), kw('external'))), ')'))),
      ),
    );
  },

  // No statement that begins with the name "save" goes on with "/".
  save_statement: $ => prec(PREC_STATEMENT, seq(kw('save'), optional($._identifier_or_common_block))),

  bind_statement: $ => seq($.language_binding, $._identifier_or_common_block),

  _identifier_or_common_block: $ => seq(
    optional('::'),
    commaSep1(choice(
      $._plain_identifier,
      seq('/', alias($._identifier, $.common_block), '/'),
    )),
  ),

  // A bare access statement in the type-bound procedure part takes any
  // name that follows as its first entry.
  private_statement: $ => choice(
    prec(PREC_BARE_ACCESS, kw('private')),
    seq(kw('private'), optional('::'), commaSep1(choice($._plain_identifier, $._generic_procedure))),
  ),

  public_statement: $ => choice(
    prec(PREC_BARE_ACCESS, kw('public')),
    seq(kw('public'), optional('::'), commaSep1(choice($._plain_identifier, $._generic_procedure))),
  ),

  namelist_statement: $ => seq(kw('namelist'), repeat1($.variable_group)),

  common_statement: $ => seq(
    kw('common'),
    repeat1(choice($.variable_group, withSeparator(commaSep1(declaredEntity($))))),
  ),

  // A named block, or the blank common block ("//" or "/ /").
  variable_group: $ => withSeparator(seq(
    choice(seq('/', $._name, '/'), '//', seq('/', '/')),
    commaSep1(declaredEntity($)),
  )),

  implicit_range: $ => seq(
    $.implicit_range_letter,
    optional(seq('-', $.implicit_range_letter)),
  ),

  // A bare import in an interface body ends before every word that can
  // begin the next item, also before "end", "type", "real", "double",
  // "byte" and "include", which could be names.
  import_statement: $ => choice(
    prec(PREC_BARE_IMPORT, kw('import')),
    seq(kw('import'), $._import_names),
  ),

  _import_names: $ => choice(
    seq(optional('::'), commaSep1($._plain_identifier)),
    seq(',', kw('only'), ':', commaSep1($._plain_identifier)),
    seq(',', kw('all')),
    seq(',', alias($.none, 'none')),
  ),

  // ----- Derived types -----------------------------------------------------

  derived_type_definition: $ => seq(
    $.derived_type_statement,
    repeat(choice(
      seq(
        choice(
          kw('sequence'),
          $.variable_declaration,
          $.private_statement,
          $.public_statement,
          $.include_statement,
        ),
        $._end_of_statement,
      ),
      ...directiveLines($),
      ...conditionals($, '_in_derived_type'),
    )),
    optional($.derived_type_procedures),
    $.end_type_statement,
  ),

  // "abstract interface" opens an abstract interface, never declares a
  // variable "interface" abstract.
  abstract_specifier: $ => prec(1, kw('abstract')),

  access_specifier: $ => choice(kw('private'), kw('public')),

  base_type_specifier: $ => seq(kw('extends'), '(', $._plain_identifier, ')'),

  _derived_type_qualifier: $ => choice(
    $.abstract_specifier,
    field('access', $.access_specifier),
    field('base', $.base_type_specifier),
    $.language_binding,
  ),

  derived_type_statement: $ => seq(
    optional($.statement_label),
    type(),
    optional(choice(
      '::',
      seq(',', commaSep1($._derived_type_qualifier), '::'),
    )),
    field('name', $._type_name),
    optional(alias($.argument_list, $.derived_type_parameter_list)),
    $._end_of_statement,
  ),

  // "end type" is the two-word keyword, never "end" and a name.
  end_type_statement: $ => prec(PREC_STATEMENT, seq(
    choice(kw('endtype'), seq(end(), type()), end()),
    optional($._name),
    $._end_of_statement,
  )),

  _type_name: $ => alias($._identifier, $.type_name),

  derived_type_procedures: $ => seq(
    $.contains_statement,
    repeat(choice(
      $.procedure_statement,
      $.private_statement,
      $.public_statement,
      $.include_statement,
      ...conditionals($, '_in_bound_procedures'),
    )),
  ),

  procedure_statement: $ => seq(
    $.procedure_kind,
    optional(seq('(', alias($._identifier, $.procedure_interface), ')')),
    optional(procedureAttributes($)),
    optional('::'),
    commaSep1(field('declarator', choice($.binding, $.method_name))),
  ),

  binding: $ => seq($.binding_name, '=>', $.method_name),

  binding_name: $ => choice(
    $._plain_identifier,
    $._generic_procedure,
    alias($._macro_call, $.call_expression),
  ),

  method_name: $ => choice($._name, alias($._macro_call, $.call_expression)),

  // A function-like macro that makes the name of a type-bound procedure:
  // "procedure :: WRAPPED(get)".
  _macro_call: $ => seq($.macro_identifier, $.argument_list),

  procedure_kind: $ => choice(
    seq(kw('module'), kw('procedure')),
    kw('procedure'),
    kw('generic'),
    kw('initial'),
    kw('property'),
    kw('final'),
  ),

  procedure_attribute: $ => choice(
    kw('deferred'),
    seq(kw('pass'), optional(seq('(', $._plain_identifier, ')'))),
    kw('nopass'),
    kw('non_overridable'),
    kw('family'),
    kw('private'),
    kw('public'),
    kw('pointer'),
  ),

  // ----- Type declarations -------------------------------------------------

  variable_declaration: $ => choice(
    seq(
      field('type', choice(
        $.intrinsic_type,
        $.derived_type,
        $.declared_type,
        $.procedure,
        $.macro_identifier,
      )),
      optional(seq(',', commaSep1(seq(
        field('attribute', choice(
          $.type_qualifier, $.language_binding, $.macro_identifier)),
        // A macro that expands to further attributes, or to none, may follow
        // an attribute without a comma: "allocatable PINNED_MEMORY".
        optional(field('attribute', $.macro_identifier)),
      )))),
      optional('::'),
      $._declaration_targets,
    ),
    // Fortran 77 allows a comma after a character type with a starred
    // length, where no attribute may follow: "character*8, a, b".
    seq(
      field('type', alias($._starred_character_type, $.intrinsic_type)),
      ',',
      $._declaration_targets,
    ),
  ),

  // "character" and a starred length, shown as the intrinsic_type that the
  // same type without the comma after it is.
  _starred_character_type: $ => seq(
    kw('character'),
    field('kind', alias($._starred_kind, $.kind)),
  ),

  procedure: $ => seq(
    kw('procedure'),
    optional(seq(
      '(',
      optional(choice(
        $.intrinsic_type,
        $.derived_type,
        alias($._identifier, $.procedure_interface),
      )),
      ')',
    )),
    optional(procedureAttributes($)),
  ),

  variable_modification: $ => seq(
    repeat1(choice(
      $.variable_attributes,
      alias($._standalone_type_qualifier, $.type_qualifier),
    )),
    optional('::'),
    commaSep1(field('declarator', declaredEntity($))),
  ),

  variable_attributes: $ => seq(
    kw('attributes'),
    '(',
    choice(
      kw('managed'),
      kw('constant'),
      kw('shared'),
      kw('pinned'),
      kw('texture'),
      kw('device'),
    ),
    ')',
  ),

  _variable_declarator: $ => choice($.sized_declarator, $._plain_identifier),

  sized_declarator: $ => seq(
    $._plain_identifier,
    choice(
      $.character_length,
      seq(alias($.argument_list, $.size), optional($.character_length)),
    ),
  ),

  coarray_declarator: $ => seq(
    choice($.sized_declarator, $._plain_identifier),
    alias($.coarray_index, $.coarray_size),
  ),

  // The two initialisers are hidden rules that every use shows as
  // `init_declarator` or `pointer_init_declarator`: a field lookup of `left`
  // or `right` on the node that holds one reaches its children.
  _init_declarator: $ => seq(
    field('left', declaredEntity($)),
    '=',
    field('right', $._expression),
  ),

  _pointer_init_declarator: $ => seq(
    field('left', declaredEntity($)),
    '=>',
    field('right', $._expression),
  ),

  data_declarator: $ => seq(
    field('left', declaredEntity($)),
    field('right', $.data_value),
  ),

  _declaration_targets: $ => commaSep1(field('declarator', choice(
    $._variable_declarator,
    $.data_declarator,
    $.coarray_declarator,
    alias($._init_declarator, $.init_declarator),
    alias($._pointer_init_declarator, $.pointer_init_declarator),
  ))),

  // The type name that `derived_type` shows as an intrinsic_type of its own.
  _intrinsic_type: $ => intrinsicTypeName(),

  // The type name is written out here rather than taken from the rule above,
  // so that the parser reduces a type declaration's type once.
  intrinsic_type: $ => seq(intrinsicTypeName(), optional(field('kind', $.kind))),

  derived_type: $ => seq(
    choice(type(), kw('class')),
    '(',
    choice(
      seq(field('name', $._type_name), optional(field('kind', $.kind))),
      prec.dynamic(1, seq(
        field('name', alias($._intrinsic_type, $.intrinsic_type)),
        optional(field('kind', $.kind)),
      )),
      $.unlimited_polymorphic,
    ),
    ')',
  ),

  declared_type: $ => seq(
    choice(kw('typeof'), kw('classof')),
    '(',
    field('name', choice($.derived_type_member_expression, $._plain_identifier)),
    ')',
  ),

  unlimited_polymorphic: $ => '*',

  kind: $ => choice($._argument_list, $._starred_kind),

  // The old forms of a kind or a character length after the type's name:
  // "real*8", "character*(n)", "character*(*)".
  _starred_kind: $ => choice(
    seq('*', alias(/[0-9]+/, $.number_literal)),
    seq(alias('*', $.assumed_size), $._argument_list),
    seq('*', $.parenthesized_expression),
  ),

  // The length after an entity's name: "*" and digits, or "*" and a
  // parenthesised length ("n*(10)", "s*(*)", "c*(:)", "d*(l+1)").
  character_length: $ => seq(
    '*',
    optional(/[0-9]+/),
    optional(seq('(', choice('*', ':', $._expression), ')')),
  ),

  _standalone_type_qualifier: $ => choice(
    kw('allocatable'),
    kw('asynchronous'),
    kw('automatic'),
    kw('contiguous'),
    kw('device'),
    kw('external'),
    kw('intrinsic'),
    kw('optional'),
    kw('parameter'),
    kw('pointer'),
    // A statement that begins with one of these words is the access or
    // save statement unless a word follows that only an attribute can be.
    prec(-1, kw('private')),
    prec(-1, kw('public')),
    prec(-1, kw('save')),
    kw('sequence'),
    kw('static'),
    kw('target'),
    kw('value'),
    kw('constant'),
    kw('shared'),
    kw('texture'),
    kw('abstract'),
    kw('managed'),
    kw('pinned'),
    kw('protected'),
    kw('volatile'),
    kw('dimension'),
    // "dimension (" always begins the attribute's list; "rank (" may also
    // begin an element of an array "rank" that is assigned to.
    prec(PREC_STATEMENT, seq(kw('dimension'), $.argument_list)),
    seq(kw('codimension'), alias($.coarray_index, $.coarray_size)),
    seq(kw('rank'), $.argument_list),
    seq(kw('intent'), '(', kw('in'), ')'),
    seq(kw('intent'), '(', kw('out'), ')'),
    seq(kw('intent'), '(', kw('inout'), ')'),
    seq(kw('intent'), '(', kw('in'), kw('out'), ')'),
  ),

  type_qualifier: $ => choice(
    $._standalone_type_qualifier,
    field('type_param', kw('kind')),
    field('type_param', kw('len')),
  ),

  // "parameter (" always begins a parameter statement.
  parameter_statement: $ => prec(PREC_STATEMENT, seq(
    kw('parameter'),
    '(', commaSep1($.parameter_assignment), ')',
  )),

  parameter_assignment: $ => seq($._plain_identifier, '=', $._expression),

  // ----- Other specification statements ------------------------------------

  // "equivalence (" always begins the statement.
  equivalence_statement: $ => prec(PREC_STATEMENT,
    seq(kw('equivalence'), commaSep1($.equivalence_set))),

  equivalence_set: $ => {
    const object = choice($._plain_identifier, $.call_expression);
    return seq('(', object, ',', commaSep1(object), ')');
  },

  cray_pointer_declaration: $ => seq(kw('pointer'), commaSep1($.cray_pointer_pair)),

  cray_pointer_pair: $ => seq(
    '(',
    field('pointer', $._plain_identifier),
    ',',
    field('target', declaredEntity($)),
    ')',
  ),

  include_statement: $ => seq(
    kw('include'),
    field('path', alias($.string_literal, $.filename)),
  ),

  data_statement: $ => seq(
    kw('data'),
    $.data_set,
    repeat(seq(optional(','), $.data_set)),
  ),

  // A "/" after an object always opens the values, never a division.
  data_set: $ => prec(PREC_STATEMENT, seq(
    commaSep1(prec(PREC_STATEMENT, choice(
      $._plain_identifier,
      alias($._designator_call, $.call_expression),
      alias($._designator_member, $.derived_type_member_expression),
      $.implied_do_loop_expression,
    ))),
    $.data_value,
  )),

  data_value: $ => {
    const value = prec(PREC_STATEMENT, choice(
      alias($._data_value_unary_expression, $.unary_expression),
      alias($._designator_call, $.call_expression),
      $.complex_literal,
      $._number_literal,
      $.boolean_literal,
      $.null_literal,
      $.prefixed_string_literal,
      $._plain_identifier,
    ));
    const entry = choice(
      value,
      // Legacy character data, without a repeat factor.
      $.hollerith_constant,
      // A number or name directly before "*" is a repeat factor.
      prec(PREC_STATEMENT, seq(field('repeat', choice($._number_literal, $._plain_identifier)), '*', value)),
    );
    // A "/" after a value closes the list; it is never a division.
    return prec(PREC_STATEMENT, seq('/', commaSepPairs1(entry), '/'));
  },

  _data_value_unary_expression: $ => prec(PREC_STATEMENT, seq(choice('+', '-'), $._number_literal)),

  entry_statement: $ => seq(
    kw('entry'),
    field('name', $._name),
    optional(field('parameters', choice($._parameters, $.parameters))),
    repeat(choice($.language_binding, $.function_result)),
  ),

  // ----- Enumerations ------------------------------------------------------

  enum: $ => seq($.enum_statement, repeat($.enumerator_statement), $.end_enum_statement),

  enum_statement: $ => seq(kw('enum'), ',', $.language_binding, $._end_of_statement),

  enumeration_type: $ => seq(
    $.enumeration_type_statement,
    repeat($.enumerator_statement),
    $.end_enumeration_type_statement,
  ),

  enumeration_type_statement: $ => seq(
    kw('enumeration'),
    type(),
    optional(seq(',', $.access_specifier)),
    optional('::'),
    field('name', $._type_name),
  ),

  enumerator_statement: $ => seq(
    kw('enumerator'),
    optional('::'),
    commaSep1(field('declarator', choice($._plain_identifier, alias($._init_declarator, $.init_declarator)))),
  ),

  end_enum_statement: $ => choice(kw('endenum'), seq(end(), kw('enum'))),

  end_enumeration_type_statement: $ => seq(
    end(), kw('enumeration'), type(),
    optional($._name),
  ),

  // ----- Interface bodies and generic specifications -----------------------

  _interface_items: $ => choice(
    $.import_statement,
    $.procedure_statement,
    $.subroutine,
    $.function,
    ';',
  ),

  _generic_procedure: $ => choice($.assignment, $.operator, $.defined_io_procedure),

  assignment: $ => seq(kw('assignment'), '(', '=', ')'),

  operator: $ => seq(kw('operator'), '(', $.operator_name, ')'),

  defined_io_procedure: $ => seq(
    choice(kw('read'), kw('write')),
    '(',
    choice(kw('formatted'), kw('unformatted')),
    ')',
  ),
};

module.exports = {
  rules,
  conflicts: $ => [
    // After a procedure declaration's "procedure" and each of its
    // attributes, a "," may continue the procedure's attributes or begin
    // the declaration's; every split is followed.
    [$.procedure],
    // Statement keywords that are also names: the rest of the statement
    // decides.
    [$.data_statement, $.identifier],
    [$.derived_type, $.identifier],
    [$.cray_pointer_declaration, $.identifier],
    [$._standalone_type_qualifier, $.identifier],
    // After a type, a keyword that is also a name may be a declared name or
    // continue the prefix of a procedure statement.
    [$.subroutine_statement, $.function_statement, $.variable_declaration],
    // In an implicit statement a "(" after the type may open its kind or
    // the letter ranges.
    [$.intrinsic_type],
    // "attributes(device)" may open an attribute statement or the prefix of
    // a procedure statement; what follows the attributes decides.
    [$.procedure_attributes, $.variable_attributes],
    // After a type's "*", "(" may open a parenthesised kind or an argument
    // list; the argument list wins by its dynamic precedence.
    [$.parenthesized_expression, $._argument_list],
    // "real" and "byte" are types and names.
    [$._intrinsic_type, $.identifier],
    [$.intrinsic_type, $.identifier],
    // A macro after an attribute, then ",": a further attribute may follow,
    // or (without "::") the macro is the first declared name.
    [$.variable_declaration, $._variable_declarator],
    // After "character" and a starred length, a "," may begin the
    // attributes or, in the old form, the declared names.
    [$.kind, $._starred_character_type],
  ],
};
