/*
 * Calls a stdcall function with a stack that is only 4-byte aligned, as a
 * 32-bit host may, and reports how many argument bytes the callee removed.
 *
 *   uint32_t gl_call_misaligned(void *fn, const void *args, uint32_t nbytes,
 *                               int returns_double, double *dresult,
 *                               uint32_t *popped);
 *
 * The nbytes of args are copied to the stack as the caller's pushes would
 * leave them (first argument at the lowest address), so that the stack
 * pointer at the call instruction is 4 mod 16. Returns the callee's eax;
 * a double result is taken off the x87 stack into *dresult.
 */
    .text
    .globl gl_call_misaligned
    .type gl_call_misaligned, @function
gl_call_misaligned:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi

    movl 12(%ebp), %esi          /* args */
    movl 16(%ebp), %ecx          /* nbytes */
    movl %esp, %edx
    subl %ecx, %edx
    subl $16, %edx
    andl $-16, %edx
    addl $4, %edx                /* 4 mod 16, below the saved registers */
    movl %edx, %esp
    movl %esp, %edi
    cld
    rep movsb

    movl %esp, %ebx              /* the stack pointer at the call */
    movl 8(%ebp), %eax
    call *%eax

    movl %esp, %ecx
    subl %ebx, %ecx              /* bytes the callee removed */
    cmpl $0, 20(%ebp)
    je 1f
    movl 24(%ebp), %edx
    fstpl (%edx)
1:
    movl 28(%ebp), %edx
    movl %ecx, (%edx)

    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
    .size gl_call_misaligned, .-gl_call_misaligned
    .section .note.GNU-stack,"",@progbits
