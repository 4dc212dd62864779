// A function marked so is built twice, for AVX2 and for the baseline, and
// the program picks the one the processor runs when it starts. The source
// is the same SSE2 code; with AVX2 the compiler encodes it with three
// operands, which spares the copies of vectors SSE2 needs, and these are
// the loops that run once for every line or record.
#ifndef TARVO_SCORE_VECTOR_CLONES_H
#define TARVO_SCORE_VECTOR_CLONES_H

// g++ only: clang 14 leaves a clone's callers in other files unresolved.
#if defined(__x86_64__) && defined(__has_cpp_attribute) && !defined(__clang__)
#if __has_cpp_attribute(gnu::target_clones)
#define TARVO_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#endif
#endif
#ifndef TARVO_VECTOR_CLONES
#define TARVO_VECTOR_CLONES
#endif

#endif
