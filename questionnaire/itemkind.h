#pragma once

// The kinds of item, as the question table stores them: one digit that decides
// how "Следующий" checks the item and whether one choice clears the others.
namespace itemkind {

constexpr char SingleChoice = '1';   // a choice clears the other options
constexpr char MultipleChoice = '2'; // the first part when a second part follows
constexpr char Matrix = '3';         // every option rated on the scale
constexpr char Ranking = '4';        // every option ranked, no rank twice
constexpr char SecondPart = '5';     // the second part of an а/б pair
constexpr char ExclusiveFirst = '6'; // the first option excludes the others
constexpr char Comment = '7';        // the closing comment, may stay empty
constexpr char AtMostThree = '8';    // one to three options

} // namespace itemkind
