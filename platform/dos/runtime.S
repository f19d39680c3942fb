// The memory routines the compiler calls on its own. Arguments (regparm):
// EAX, EDX, ECX. ES = DS and a clear direction flag are given.

        .code16gcc
        .text

        .globl  memcpy, memset, memmove, strlen

// void* memcpy(void* to, const void* from, size_t n): double words, then
// the last bytes.
memcpy:
        pushl   %esi
        pushl   %edi
        movl    %eax, %edi
        movl    %edx, %esi
        movl    %ecx, %edx
        shrl    $2, %ecx
        rep movsl (%esi), %es:(%edi)
        movl    %edx, %ecx
        andl    $3, %ecx
        rep movsb (%esi), %es:(%edi)
        popl    %edi
        popl    %esi
        retl

// size_t strlen(const char* s)
strlen:
        pushl   %edi
        movl    %eax, %edi
        xorl    %eax, %eax
        movl    $-1, %ecx
        repne scasb %es:(%edi), %al
        movl    $-2, %eax
        subl    %ecx, %eax
        popl    %edi
        retl

// void* memset(void* to, int value, size_t n)
memset:
        pushl   %edi
        movl    %eax, %edi
        xchgl   %eax, %edx
        rep stosb %al, %es:(%edi)
        movl    %edx, %eax
        popl    %edi
        retl

// void* memmove(void* to, const void* from, size_t n)
memmove:
        cmpl    %edx, %eax
        jbe     memcpy                  // forward copy is safe
        pushl   %esi
        pushl   %edi
        leal    -1(%eax,%ecx), %edi
        leal    -1(%edx,%ecx), %esi
        std
        rep movsb (%esi), %es:(%edi)
        cld
        popl    %edi
        popl    %esi
        retl
